"""Folders of notes as the Linux side of a test makes and reads them."""

import os


def windows_path(path):
    """Wine shows the Linux root as drive Z:."""
    return "Z:" + path.replace("/", "\\")


def plant(root, notes):
    """Writes each relative path of `notes` with its bytes below `root`."""
    for relative, data in notes.items():
        path = os.path.join(root, *relative.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def tree(root):
    """Every file below `root` by its relative path, with its bytes."""
    out = {}
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                out[os.path.relpath(path, root).replace(os.sep, "/")] = f.read()
    return out


def file_count(root):
    return sum(len(files) for _, _, files in os.walk(root))
