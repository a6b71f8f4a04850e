// Exporting a topic tree of 500 topics with 20 MB of text and 200 distinct
// images of 50 MB to one HTML page, against the floor of the same run:
// reading the same files and Base64-encoding the images, nothing else.
// Also the peak memory of the export against the size of the page.
// Run: build/wine/wine-run.sh build/bench/export_bench.exe

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/base64.h"
#include "base/utf8.h"
#include "export_html/export_file.h"
#include "export_html/export_tree.h"
#include "export_html/page.h"
#include "storage/storage.h"
#include "storage/text_file.h"
#include "sys/env.h"
#include "sys/fs.h"

namespace fs = std::filesystem;

namespace {

// The sizes are totals, divided evenly below: 20 MiB over 500 topics is 41,943 bytes of text each,
// and 50 MiB over 200 images is 262,144 bytes each. kImages must not exceed kTopics, since a topic
// gets at most one image.
constexpr std::size_t kTopics = 500;
constexpr std::size_t kImages = 200;
constexpr std::size_t kTextBytes = 20u << 20;
constexpr std::size_t kImageBytes = 50u << 20;

// Both calls return something that is true on failure. The program ends at the first one, because
// figures over a partly written tree would mean nothing.
void put(const fs::path& file, const std::string& bytes) {
    if (sys::create_folders(file.parent_path()) || sys::write_whole_file(file, bytes, false)) {
        std::fprintf(stderr, "cannot write %s\n", base::utf8::from_path(file).c_str());
        std::exit(1);
    }
}

// A note of about `size` bytes with headings, paragraphs, code and text to escape.
std::string note_text(std::size_t size, std::size_t n) {
    std::string text;
    // The size is tested before each piece, so a note runs over `size` by less than one piece. Of
    // eight pieces one is a heading, one a code block, one an empty line and five are ordinary
    // lines.
    for (std::size_t i = 0; text.size() < size; ++i) {
        switch (i % 8) {
            case 0:
                text += "## Section " + std::to_string(n) + "." + std::to_string(i) + "\n";
                break;
            case 3:
                text += "```\nint main() { return a < b && c > d; }\n```\n";
                break;
            case 5:
                text += "\n";
                break;
            default:
                text +=
                    "A line of **notes** with \"quotes\", R&D and <tags> 中文的笔记内容，用来测试导出。\n";
        }
    }
    return text;
}

// The paths of what was written, so that the floor can read the same files without walking the
// folders.
struct Fixture {
    std::vector<fs::path> topics;
    std::vector<fs::path> images;
};

// "Export" with 9 children and 490 grandchildren below them; every
// topic after the first 300 has one image beside it.
Fixture build(const fs::path& root) {
    Fixture f;
    const fs::path top = root / L"topics";
    // The fixed seed gives the same image bytes at each start, and one generator runs on through
    // all images, so their contents differ from each other.
    std::mt19937 random(7);
    auto add = [&](const fs::path& file) {
        // The number of topics before this one, so topics count from 0 and those from 300 to 499
        // get an image.
        const std::size_t n = f.topics.size();
        std::string text = note_text(kTextBytes / kTopics, n);
        if (n >= kTopics - kImages) {
            const std::string name = "img" + std::to_string(n) + ".png";
            std::string bytes = "\x89PNG\r\n\x1a\n";
            bytes.resize(kImageBytes / kImages);
            // Filling starts at 8 to keep the PNG signature; the rest is noise, not a picture that
            // can be decoded.
            for (std::size_t i = 8; i < bytes.size(); ++i) bytes[i] = static_cast<char>(random());
            // The image lies in the topic's own folder, because the text refers to it by bare file
            // name.
            const fs::path image = file.parent_path() / base::utf8::to_path(name);
            put(image, bytes);
            f.images.push_back(image);
            text += "![picture " + std::to_string(n) + "](" + name + "){640,480}\n";
        }
        put(file, text);
        f.topics.push_back(file);
    };
    add(top / L"Export.txt");
    for (int c = 0; c < 9; ++c) {
        const std::string child = "Child " + std::to_string(c);
        add(top / L"Export" / base::utf8::to_path(child + ".txt"));
        // A child and its 55 leaves make 56 topics, so Child 8 is number 449 and the limit stops
        // its leaves after 50. That gives 1 + 9 + 490 = 500; without the limit there would be 505
        // and the count check in main would fail.
        for (int g = 0; g < 55 && f.topics.size() < kTopics; ++g) {
            add(top / L"Export" / base::utf8::to_path(child) /
                base::utf8::to_path("Leaf " + std::to_string(g) + ".txt"));
        }
    }
    return f;
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The highest working set since the process started, which never falls; 0 if it can't be read.
std::size_t peak_memory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return 0;
    return counters.PeakWorkingSetSize;
}

}  // namespace

int main() {
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    const fs::path root = fs::path(temp) / L"velloran-export-bench";
    std::error_code ignored;
    // A run that ended early leaves its folder behind, and its files would mix with the new tree.
    fs::remove_all(root, ignored);
    const Fixture fixture = build(root);
    auto opened = storage::open_storage(root);
    if (!opened) return 1;
    const storage::Storage storage = std::move(opened).value();
    // Outside the topics folder, so the written page is not among the files the export reads.
    const fs::path target = root / L"out" / L"Export.html";

    std::vector<double> floor, whole, convert;
    std::size_t page_size = 0;
    // Taken after the fixture is built, so that the memory needed to build it isn't charged to the
    // runs. What follows includes the floor's reads as well as both exports.
    const std::size_t memory_before = peak_memory();
    for (int run = 0; run < 5; ++run) {
        auto start = std::chrono::steady_clock::now();
        // Adding up the sizes keeps the results in use; a sum of zero means nothing was read, and
        // the run fails.
        std::size_t sink = 0;
        for (const fs::path& t : fixture.topics) sink += storage::read_file(t).bytes.size();
        // Base64 turns 3 bytes into 4 characters, so an image of 262,144 bytes becomes 349,528,
        // and the 200 together about 66.7 MB of the page.
        for (const fs::path& i : fixture.images) sink += base::base64(storage::read_file(i).bytes).size();
        floor.push_back(ms_since(start));
        if (sink == 0) return 1;

        start = std::chrono::steady_clock::now();
        if (!export_html::write_topic_html(storage, {"Export"}, true, target)) return 1;
        whole.push_back(ms_since(start));

        start = std::chrono::steady_clock::now();
        // A new cache and counter for each run: a cache kept from the run before would spare the
        // encoding, and the counter would go past 500.
        export_html::DataUriCache cache;
        std::uint64_t counter = 0;
        const auto node =
            export_html::export_topic_html(storage, root / L"topics", {"Export"}, cache, counter);
        page_size = export_html::build_html_page(node, true).size();
        convert.push_back(ms_since(start));
        // Checked after the time is taken. A wrong path or a missed image would otherwise show up
        // as a fast export.
        if (counter != kTopics || cache.encoded_count() != kImages) {
            std::fprintf(stderr, "exported %llu topics and %zu images\n",
                         static_cast<unsigned long long>(counter), cache.encoded_count());
            return 1;
        }
    }
    const std::size_t memory_peak = peak_memory();
    // With five sorted runs, index 2 is the median and index 0 the fastest; another number of runs
    // needs another index.
    std::sort(floor.begin(), floor.end());
    std::sort(whole.begin(), whole.end());
    std::sort(convert.begin(), convert.end());
    std::printf("topics %zu, text %.1f MB, images %zu of %.1f MB, page %.1f MB\n", fixture.topics.size(),
                kTextBytes / 1048576.0, fixture.images.size(), kImageBytes / 1048576.0,
                page_size / 1048576.0);
    std::printf("floor (read + Base64)      median %8.1f ms  min %8.1f ms\n", floor[2], floor[0]);
    std::printf("export, page written       median %8.1f ms  min %8.1f ms  ratio %.2f\n", whole[2], whole[0],
                whole[2] / floor[2]);
    std::printf("export, page in memory     median %8.1f ms  min %8.1f ms  ratio %.2f\n", convert[2],
                convert[0], convert[2] / floor[2]);
    std::printf("peak working set: %.1f MB before, %.1f MB after (%.2f x the page)\n",
                memory_before / 1048576.0, memory_peak / 1048576.0,
                static_cast<double>(memory_peak - memory_before) / page_size);
    fs::remove_all(root, ignored);
    return 0;
}
