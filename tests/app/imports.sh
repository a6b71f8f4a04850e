#!/bin/sh
# The program must start on a bare Windows: it may import only the system's own DLLs.
set -eu
objdump="$1"
exe="$2"
dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$dlls" ] || { echo "no imports read from $exe"; exit 1; }
allowed=" advapi32.dll comctl32.dll comdlg32.dll gdi32.dll imm32.dll kernel32.dll msimg32.dll msvcrt.dll ole32.dll oleaut32.dll shell32.dll shlwapi.dll user32.dll windowscodecs.dll "
bad=0
for dll in $dlls; do
  case "$allowed" in
    *" $dll "*) ;;
    *) echo "imports $dll"; bad=1 ;;
  esac
done
# The packaging calls are looked up at run time: Windows before 8 lacks them.
if "$objdump" -p "$exe" | grep -q 'GetCurrentPackage'; then
  echo "imports a packaging call"; bad=1
fi
exit $bad
