#pragma once
// The commands of the diary, memo and topic menus: delete, rename, close and
// reopen. The boxes and what they do to the open document come in as hooks,
// so the order of their steps is tested on real folders without a window.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/datetime.h"
#include "storage/doc_id.h"
#include "storage/documents.h"
#include "storage/storage.h"
#include "storage/topic_path.h"

namespace ui::menus {

struct CommandHooks {
    // True only when the confirm button was chosen.
    std::function<bool(std::string_view title, std::string_view question, std::string_view confirm)> confirm;
    std::function<std::optional<std::string>(std::string_view title, std::string_view prompt,
                                             std::string_view initial)>
        input;
    // A message box titled "Error".
    std::function<void(std::string_view text)> show_error;
    // Saves the open document and recycles the images it dropped; false when
    // the save failed (its error is shown by then).
    std::function<bool()> save_and_recycle;
    // Saves the open document only; false when that failed.
    std::function<bool()> save;
    // A forced history snapshot of a document file as it is on disk.
    std::function<void(const std::filesystem::path&)> snapshot;
    // The file or folder goes to the Recycle Bin (deleted when it cannot); false on failure.
    std::function<bool(const std::filesystem::path&)> recycle;
    std::function<void(const storage::DocId&)> open;
    // Forgets the open document without saving it, then opens another.
    std::function<void(const storage::DocId&)> drop_and_open;
    std::function<void()> drop_and_open_start;
    // The open topic's file moved: binds the editor to it again.
    std::function<void()> refresh_open_topic;
    std::function<void()> repaint;
};

// `open` is the open document's id, none when nothing is open.
void delete_diary_day(const CommandHooks& hooks, const storage::DocStores& stores,
                      const std::optional<storage::DocId>& open, base::datetime::Date date);
void delete_memo(const CommandHooks& hooks, const storage::DocStores& stores,
                 const std::optional<storage::DocId>& open, const std::string& name);
void rename_memo(const CommandHooks& hooks, const storage::DocStores& stores,
                 const std::optional<storage::DocId>& open, const std::string& name);

// Whether the open document is the topic or lies below it.
[[nodiscard]] bool open_in_subtree(const std::optional<storage::DocId>& open, const storage::TopicPath& path);

void close_topic(const CommandHooks& hooks, const storage::Storage& topics,
                 const std::optional<storage::DocId>& open, const storage::TopicPath& path);
void reopen_topic(const CommandHooks& hooks, const storage::Storage& topics,
                  const std::optional<storage::DocId>& open, const storage::TopicPath& path);
void rename_topic(const CommandHooks& hooks, const storage::Storage& topics,
                  const std::optional<storage::DocId>& open, const storage::TopicPath& path);
void delete_topic(const CommandHooks& hooks, const storage::Storage& topics,
                  const std::optional<storage::DocId>& open, const storage::TopicPath& path);

}  // namespace ui::menus
