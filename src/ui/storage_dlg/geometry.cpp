/*
 * Works out the problem dialog's client size and the pixel boxes of its message and button row.
 */
#include "ui/storage_dlg/geometry.h"

#include "platform/dialog/metrics.h"

namespace ui::storage_dlg {

StorageDialogGeometry storage_dialog_geometry(std::uint32_t main_dpi, std::uint32_t dialog_dpi) {
    using platform::dialog::client_size_px;
    using platform::dialog::scale_dip;
    StorageDialogGeometry g;
    g.width = client_size_px(kDialogWidthDip, main_dpi);
    g.height = client_size_px(kDialogHeightDip, main_dpi);
    const int m = scale_dip(14, dialog_dpi);
    const int bh = scale_dip(28, dialog_dpi);
    const int gap = scale_dip(12, dialog_dpi);
    const int bw = scale_dip(120, dialog_dpi);
    const int b = scale_dip(8, dialog_dpi);
    // The buttons hang from the bottom edge. With an unscaled height of 210, y is 210 - 14 - 28 =
    // 168, and the text runs from 14 to 156, leaving the 12 gap.
    const int y = g.height - m - bh;
    g.controls = {{
        {kProblemTextId, m, m, g.width - 2 * m, g.height - (gap + bh + 2 * m)},
        {kChooseAnotherId, m, y, bw, bh},
        {kUseDefaultId, m + bw + b, y, bw, bh},
        {kQuitId, m + 2 * (bw + b), y, bw, bh},
    }};
    return g;
}

}  // namespace ui::storage_dlg
