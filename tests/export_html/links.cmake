# The conversion and the page need no window: only the export's own library.
set(links velloran_export_html)
