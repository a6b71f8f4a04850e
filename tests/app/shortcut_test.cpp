/*
 * Tests how the program keeps its desktop and pinned taskbar shortcuts up to date. The rule tests
 * call pure functions with tables of cases. The worker tests run the real refresh against an
 * in-memory system that holds files in a map and records calls in order, so an expected list fixes
 * both what happens and when. The last tests use the real system calls on temporary files and
 * known folders, and end with a real unpackaged run that must leave nothing behind.
 */
#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shortcut/refresh.h"
#include "app/shortcut/shortcut_rules.h"
#include "base/utf8.h"
#include "support/env_guard.h"
#include "support/fixture.h"
#include "sys/env.h"
#include "sys/fs.h"

namespace fs = std::filesystem;
using app::shortcut::LinkAction;

namespace {

TEST(ShortcutRules, WindowsAppsInTheBytesInAnyLetterCase) {
    using namespace std::string_literals;
    const struct {
        // The s suffix on the literals below keeps embedded zero bytes; a plain literal would stop
        // at the first one and test a shorter string.
        std::string bytes;
        bool found;
    } cases[] = {
        {"C:\\Program Files\\WindowsApps\\Velloran_1.2.0.0_x64__abc\\velloran.exe", true},
        {"c:\\program files\\windowsapps\\velloran", true},
        {"WINDOWSAPPS", true},
        {"\x00\x01WiNdOwSaPpS\xff"s, true},
        {"C:\\Program Files\\Velloran\\velloran.exe", false},
        {"WindowsApp", false},
        {"Windows Apps", false},
        {"W\0i\0n\0d\0o\0w\0s\0A\0p\0p\0s\0"s, false},  // only the 11 ASCII bytes count
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(app::shortcut::names_windowsapps(c.bytes), c.found) << c.bytes;
}

TEST(ShortcutRules, WhatHappensToEachShortcut) {
    // The marker matters only when no desktop shortcut exists: without it one is created, with it
    // nothing happens. An existing shortcut is remade only if it names WindowsApps. A pinned one
    // follows that same rule but is not created when missing.
    const struct {
        bool exists, marker, windowsapps;
        LinkAction desktop, pinned;
    } cases[] = {
        {false, false, false, LinkAction::Create, LinkAction::None},
        {false, true, false, LinkAction::None, LinkAction::None},  // the user deleted it: it stays deleted
        {true, false, true, LinkAction::Recreate, LinkAction::Recreate},
        {true, true, true, LinkAction::Recreate, LinkAction::Recreate},
        {true, true, false, LinkAction::None, LinkAction::None},  // the user's own shortcut
        {true, false, false, LinkAction::None, LinkAction::None},
    };
    for (const auto& c : cases) {
        // The streamed flags print as digits, so a failure showing 101 means exists, no marker,
        // windowsapps.
        EXPECT_EQ(app::shortcut::desktop_link_action(c.exists, c.marker, c.windowsapps), c.desktop)
            << c.exists << c.marker << c.windowsapps;
        EXPECT_EQ(app::shortcut::pinned_link_action(c.exists, c.windowsapps), c.pinned)
            << c.exists << c.windowsapps;
    }
}

TEST(ShortcutRules, NamesAndPlaces) {
    EXPECT_EQ(app::shortcut::app_id(L"Velloran_8wekyb3d8bbwe"), L"Velloran_8wekyb3d8bbwe!App");
    EXPECT_EQ(app::shortcut::shortcut_target(L"V_x!App"), L"shell:AppsFolder\\V_x!App");
    const auto places =
        app::shortcut::shortcut_places(L"V_x", L"C:\\Program Files\\WindowsApps\\V_1", fs::path(L"C:\\L"),
                                       fs::path(L"C:\\D"), fs::path(L"C:\\R"));
    EXPECT_EQ(places.package_icon, fs::path(L"C:\\Program Files\\WindowsApps\\V_1\\assets\\velloran.ico"));
    EXPECT_EQ(places.icon_copy, fs::path(L"C:\\L\\Packages\\V_x\\LocalCache\\Local\\velloran.ico"));
    EXPECT_EQ(places.marker, fs::path(L"C:\\L\\Velloran\\desktop_shortcut.created"));
    EXPECT_EQ(places.desktop_link, fs::path(L"C:\\D\\Velloran.lnk"));
    EXPECT_EQ(
        places.pinned_link,
        fs::path(L"C:\\R\\Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\TaskBar\\Velloran.lnk"));
    // Each missing base folder empties the paths built on it: the local one carries both the icon
    // copy and the marker, the other two one link each.
    const auto none =
        app::shortcut::shortcut_places(L"V_x", L"C:\\I", std::nullopt, std::nullopt, std::nullopt);
    EXPECT_FALSE(none.icon_copy || none.marker || none.desktop_link || none.pinned_link);
}

// A file system of names and bytes that records every call.
struct FakeSystem {
    bool packaged = true;
    // Maps a full path to its contents; a path without an entry does not exist. Tests fill it
    // before a run and inspect it afterwards.
    std::map<std::wstring, std::string> files;
    // Links whose creation reports an access error and leaves the file map as it was.
    std::set<std::wstring> failing_links;
    // Package query, COM start, copies, link creations and writes, in order. Lookups are only
    // counted, so expected lists stay short.
    std::vector<std::string> calls;
    int looked_at = 0;  // folder lookups, existence checks and reads

    // The callbacks capture this object's address, so it must stay alive and in place for as long
    // as the returned set is used.
    app::shortcut::ShortcutCalls calls_for() {
        app::shortcut::ShortcutCalls c;
        c.current_package = [this]() -> std::optional<app::shortcut::PackageInfo> {
            calls.push_back("package");
            if (!packaged) return std::nullopt;
            return app::shortcut::PackageInfo{L"V_x", fs::path(L"C:\\WindowsApps\\V_2")};
        };
        c.init_com = [this] { calls.push_back("com"); };
        c.folder = [this](app::shortcut::Folder f) -> std::optional<fs::path> {
            ++looked_at;
            switch (f) {
                case app::shortcut::Folder::local_app_data:
                    return fs::path(L"C:\\L");
                case app::shortcut::Folder::desktop:
                    return fs::path(L"C:\\D");
                case app::shortcut::Folder::roaming_app_data:
                    return fs::path(L"C:\\R");
                case app::shortcut::Folder::temp:
                    return fs::path(L"C:\\T");
            }
            return std::nullopt;
        };
        c.exists = [this](const fs::path& p) {
            ++looked_at;
            return files.count(p.wstring()) > 0;
        };
        c.read_link = [this](const fs::path& p) -> std::optional<std::string> {
            ++looked_at;
            const auto it = files.find(p.wstring());
            if (it == files.end()) return std::nullopt;
            return it->second;
        };
        c.copy_file = [this](const fs::path& from, const fs::path& to) {
            calls.push_back("copy " + base::utf8::from_path(to.filename()));
            files[to.wstring()] = files[from.wstring()];
            return true;
        };
        c.create_shell_link = [this](const fs::path& link, const std::optional<fs::path>& icon,
                                     const std::wstring& id) -> base::Status {
            // Recorded before the failure check, so a refused attempt shows up in the list as
            // well.
            calls.push_back("link " + base::utf8::from_path(link) + " icon " +
                            (icon ? base::utf8::from_path(*icon) : std::string("none")) + " " +
                            base::utf8::narrow(id));
            if (failing_links.count(link.wstring()))
                return base::make_error("Access is denied.", "E_ACCESSDENIED");
            // These bytes do not contain WindowsApps, so a later run would treat the link as one
            // to leave alone.
            files[link.wstring()] = "fresh link";
            return {};
        };
        c.write_file = [this](const fs::path& p, const std::string& bytes) {
            calls.push_back("write " + base::utf8::from_path(p) + " " + bytes);
            files[p.wstring()] = bytes;
        };
        return c;
    }

    // Only the call list is reset. The files carry over, so a second run acts like the next
    // program start and sees what the first one left.
    std::vector<std::string> run() {
        calls.clear();
        app::shortcut::refresh_shortcuts_with(calls_for());
        return calls;
    }
};

// This path and the icon copy below follow from the package name V_x and install folder V_2 that
// the fake reports; changing either there means changing these too.
const std::wstring kPackageIcon = L"C:\\WindowsApps\\V_2\\assets\\velloran.ico";
const std::wstring kIconCopy = L"C:\\L\\Packages\\V_x\\LocalCache\\Local\\velloran.ico";
const std::wstring kDesktop = L"C:\\D\\Velloran.lnk";
const std::wstring kPinned =
    L"C:\\R\\Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\TaskBar\\Velloran.lnk";
const std::wstring kMarker = L"C:\\L\\Velloran\\desktop_shortcut.created";
// Must match the record format of the fake's create_shell_link exactly: link path, icon path, then
// the application id.
const std::string kLinkWithIcon =
    "link C:\\D\\Velloran.lnk icon "
    "C:\\L\\Packages\\V_x\\LocalCache\\Local\\velloran.ico V_x!App";

TEST(ShortcutWorker, UnpackagedDoesNothingElse) {
    FakeSystem system;
    system.packaged = false;
    EXPECT_EQ(system.run(), std::vector<std::string>{"package"});
    // A zero count shows that the package query comes before any folder lookup, existence check or
    // read.
    EXPECT_EQ(system.looked_at, 0);
    EXPECT_TRUE(system.files.empty());
}

TEST(ShortcutWorker, FirstStartCreatesTheShortcutOnceAndADeletedOneStaysDeleted) {
    FakeSystem system;
    system.files[kPackageIcon] = "icon v2";
    // The order matters: the icon is copied before the link that refers to it, and the marker is
    // written after the link has been made.
    EXPECT_EQ(system.run(), (std::vector<std::string>{"package", "com", "copy velloran.ico", kLinkWithIcon,
                                                      "write C:\\L\\Velloran\\desktop_shortcut.created 1"}));
    EXPECT_EQ(system.files[kIconCopy], "icon v2");
    system.files.erase(kDesktop);  // the user deletes it
    // The marker left by the first run turns the missing shortcut into no action, so neither a
    // copy nor a link is recorded.
    EXPECT_EQ(system.run(), (std::vector<std::string>{"package", "com"}));
    EXPECT_FALSE(system.files.count(kDesktop));
}

TEST(ShortcutWorker, ShortcutsIntoTheInstallFolderAreRemade) {
    FakeSystem system;
    system.files[kPackageIcon] = "icon v2";
    system.files[kIconCopy] = "icon v1";  // from an earlier version: used unchanged
    system.files[kMarker] = "1";
    // Lower case and the older folder V_1 show that the match ignores letter case and does not
    // depend on the current install folder V_2.
    system.files[kDesktop] = "...c:\\program files\\windowsapps\\v_1\\velloran.exe...";
    system.files[kPinned] = "...C:\\Program Files\\WindowsApps\\V_1...";
    // The desktop link is handled before the pinned one. No copy is recorded because the icon copy
    // already exists.
    EXPECT_EQ(system.run(), (std::vector<std::string>{"package", "com", kLinkWithIcon,
                                                      "link " + base::utf8::from_path(kPinned) + " icon " +
                                                          base::utf8::from_path(kIconCopy) + " V_x!App"}));
    EXPECT_EQ(system.files[kIconCopy], "icon v1");
}

TEST(ShortcutWorker, OtherShortcutsAreLeftAndAMissingPinnedOneIsNotMade) {
    FakeSystem system;
    system.files[kDesktop] = "C:\\Tools\\Velloran\\velloran.exe";
    // The desktop link exists without a marker, yet no marker is written for it either.
    EXPECT_EQ(system.run(), (std::vector<std::string>{"package", "com"}));
    EXPECT_EQ(system.files[kDesktop], "C:\\Tools\\Velloran\\velloran.exe");
    EXPECT_FALSE(system.files.count(kPinned));
}

TEST(ShortcutWorker, WithoutThePackageIconTheShortcutGetsTheDefault) {
    FakeSystem system;
    // With no package icon there is nothing to copy, so the link is made without an icon path, and
    // the marker is still written.
    EXPECT_EQ(system.run(),
              (std::vector<std::string>{"package", "com", "link C:\\D\\Velloran.lnk icon none V_x!App",
                                        "write C:\\L\\Velloran\\desktop_shortcut.created 1"}));
    EXPECT_FALSE(system.files.count(kIconCopy));
}

TEST(ShortcutWorker, OnlyTheLastRefreshFailureIsLogged) {
    FakeSystem system;
    system.files[kMarker] = "1";
    system.files[kDesktop] = "WindowsApps";
    system.files[kPinned] = "WindowsApps";
    // Both links name WindowsApps and both refuse to be remade, so each failure leads to its own
    // log write.
    system.failing_links = {kDesktop, kPinned};
    const auto effects = system.run();
    // Package, com, then a link attempt and a log write for each shortcut make six. Asserting the
    // size first keeps the indexing below in range.
    ASSERT_EQ(effects.size(), 6u);
    EXPECT_EQ(effects[3], "write C:\\T\\velloran_shell.log Access is denied.: E_ACCESSDENIED");
    // Both writes go to the same path and write_file replaces the contents, so the second failure
    // is what remains.
    EXPECT_EQ(effects[5], "write C:\\T\\velloran_shell.log Access is denied.: E_ACCESSDENIED");
    // A failed first creation is not logged: it is tried again next time.
    FakeSystem fresh;
    fresh.failing_links = {kDesktop};
    EXPECT_EQ(fresh.run(),
              (std::vector<std::string>{"package", "com", "link C:\\D\\Velloran.lnk icon none V_x!App"}));
    // Without a marker the next start again finds neither shortcut nor marker, which is the case
    // that creates one.
    EXPECT_FALSE(fresh.files.count(kMarker));
}

TEST(ShortcutSystemCalls, AShortcutIsReadOnlyToItsFirstMebibyte) {
    testing_support::TempDir dir;
    // Four bytes short of the limit: in the first file only "Wind" still fits, while in the second
    // "1234" fills the gap and the whole word lies beyond it.
    const std::string padding(app::shortcut::kShortcutReadLimit - 4, 'x');
    testing_support::write_file(dir / "straddling.lnk",
                                padding + "WindowsApps");  // the word crosses the limit
    testing_support::write_file(dir / "beyond.lnk", padding + "1234WindowsApps");
    const auto& calls = app::shortcut::system_shortcut_calls();
    const auto straddling = calls.read_link(dir / "straddling.lnk");
    const auto beyond = calls.read_link(dir / "beyond.lnk");
    ASSERT_TRUE(straddling && beyond);
    // An exact size shows that reading stops at the limit and does not reject the larger file.
    EXPECT_EQ(straddling->size(), app::shortcut::kShortcutReadLimit);
    EXPECT_EQ(beyond->size(), app::shortcut::kShortcutReadLimit);
    EXPECT_FALSE(app::shortcut::names_windowsapps(*straddling));  // cut inside the word
    EXPECT_FALSE(app::shortcut::names_windowsapps(*beyond));
    testing_support::write_file(dir / "small.lnk", "C:\\Program Files\\WindowsApps\\V");
    const auto small = calls.read_link(dir / "small.lnk");
    ASSERT_TRUE(small);
    EXPECT_TRUE(app::shortcut::names_windowsapps(*small));
    // A missing file gives no value, which differs from an empty file's empty string.
    EXPECT_FALSE(calls.read_link(dir / "missing.lnk"));
}

TEST(ShortcutSystemCalls, TheRoamingFolderIsTheKnownFolderWhateverAppDataSays) {
    const testing_support::EnvGuard appdata(L"APPDATA", L"C:\\elsewhere");
    const auto roaming =
        app::shortcut::system_shortcut_calls().folder(app::shortcut::Folder::roaming_app_data);
    const auto known = sys::known_folder(sys::KnownFolder::roaming_app_data);
    ASSERT_TRUE(roaming && known);
    EXPECT_EQ(*roaming, fs::path(*known));
    // The expected folder was also looked up while APPDATA was changed, so this check rules out
    // that both sides simply followed the variable.
    EXPECT_NE(*roaming, fs::path(L"C:\\elsewhere"));
}

// Under Wine the program is never packaged: the real worker must leave no
// shortcut, marker, icon copy or log behind.
TEST(ShortcutWorker, TheRealUnpackagedRunWritesNothing) {
    const auto local = sys::known_folder(sys::KnownFolder::local_app_data);
    const auto desktop = sys::known_folder(sys::KnownFolder::desktop);
    ASSERT_TRUE(local && desktop);
    wchar_t temp[MAX_PATH + 1];
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
    // The first two are parent folders, so they cover the marker and the icon copy beneath them.
    const fs::path watched[] = {fs::path(*local) / L"Velloran", fs::path(*local) / L"Packages",
                                fs::path(*desktop) / L"Velloran.lnk", fs::path(temp) / L"velloran_shell.log"};
    // Asserting first stops the test before the real worker runs if one of these paths already
    // exists, since its presence afterwards would then prove nothing.
    for (const fs::path& p : watched) ASSERT_FALSE(testing_support::exists(p)) << p;
    app::shortcut::refresh_shortcuts();
    for (const fs::path& p : watched) EXPECT_FALSE(testing_support::exists(p)) << p;
}

}  // namespace
