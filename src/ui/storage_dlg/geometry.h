#pragma once
// Where the storage-problem dialog puts its controls. No window code.

#include <array>
#include <cstdint>

namespace ui::storage_dlg {

// Control ids; the buttons' ids are also the dialog's results.
inline constexpr int kProblemTextId = 102;
inline constexpr int kChooseAnotherId = 110;
inline constexpr int kUseDefaultId = 111;
inline constexpr int kQuitId = 2;

inline constexpr float kDialogWidthDip = 560;
inline constexpr float kDialogHeightDip = 210;

struct ControlBox {
    int id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ControlBox&) const = default;
};

struct StorageDialogGeometry {
    int width = 0;  // client size in pixels
    int height = 0;
    // The text, then the three buttons: creation and focus order.
    std::array<ControlBox, 4> controls{};
};

// The client size follows the main window's DPI (the one the dialog is
// made for), the margins and buttons the DPI of the dialog window itself.
[[nodiscard]] StorageDialogGeometry storage_dialog_geometry(std::uint32_t main_dpi, std::uint32_t dialog_dpi);

}  // namespace ui::storage_dlg
