# The layout given a measure, without fonts, images, painting or windows.
set(links velloran_editor_model)
