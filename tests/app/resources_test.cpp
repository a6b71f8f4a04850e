/*
 * Opens the built program as a data file and checks the resources embedded in it: the manifest,
 * icon group 1 and the version block. A small owner class loads the image named by an environment
 * variable, hands out views of its resources and unloads it at the end of the test.
 */
#include <windows.h>

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

// The program's own image, loaded as data only.
class ProgramImage {
public:
    // An unset variable and a failed load both leave the handle null, which the test asserts on
    // before any lookup.
    ProgramImage() {
        const wchar_t* path = _wgetenv(L"VELLORAN_EXE");
        if (path != nullptr)
            module_ =
                LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    }
    ~ProgramImage() {
        if (module_ != nullptr) FreeLibrary(module_);
    }
    [[nodiscard]] HMODULE get() const { return module_; }

    // The view points into the loaded module, so it must not outlive this object. A missing
    // resource gives an empty view. The type comes first here, whereas FindResourceW takes the
    // name first.
    [[nodiscard]] std::string_view resource(const wchar_t* type, const wchar_t* name) const {
        HRSRC found = FindResourceW(module_, name, type);
        if (found == nullptr) return {};
        HGLOBAL loaded = LoadResource(module_, found);
        const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
        return data != nullptr
                   ? std::string_view(static_cast<const char*>(data), SizeofResource(module_, found))
                   : std::string_view();
    }

private:
    HMODULE module_ = nullptr;
};

}  // namespace

TEST(ProgramResources, ManifestVersionAndIconGroupOne) {
    ProgramImage image;
    ASSERT_NE(image.get(), nullptr) << "VELLORAN_EXE does not name the program";
    const std::string_view manifest = image.resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
    for (const char* needle :
         {"PerMonitorV2", "<longPathAware", ">true</longPathAware>", "Microsoft.Windows.Common-Controls",
          "version=\"6.0.0.0\"", "level=\"asInvoker\""}) {
        EXPECT_NE(manifest.find(needle), std::string_view::npos) << needle;
    }
    EXPECT_FALSE(image.resource(RT_GROUP_ICON, MAKEINTRESOURCEW(1)).empty());
    EXPECT_NE(LoadIconW(image.get(), MAKEINTRESOURCEW(1)), nullptr);

    const std::string_view version = image.resource(RT_VERSION, MAKEINTRESOURCEW(1));
    ASSERT_FALSE(version.empty());
    // Version strings are stored as UTF-16, so the byte count is halved to get wchar_t units.
    const std::wstring_view wide(reinterpret_cast<const wchar_t*>(version.data()), version.size() / 2);
    EXPECT_NE(wide.find(L"ProductName"), std::wstring_view::npos);
    EXPECT_NE(wide.find(L"Velloran"), std::wstring_view::npos);
}
