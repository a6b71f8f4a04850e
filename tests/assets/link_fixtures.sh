#!/bin/sh
# Makes the folders with symbolic links that the storage tests walk; Wine
# cannot create links itself. Links to files are left out: Wine shows them
# as plain files and deleting one deletes its target. Usage: link_fixtures.sh <folder>
set -eu
base="$1"
rm -rf "$base"
mkdir -p "$base"
cd "$base"

# A subtopic folder that links back to its own container.
mkdir -p loop/topics/A
printf '![](a.png)' > loop/topics/A.txt
printf '![](b.png)' > loop/topics/A/B.txt
ln -s ../A loop/topics/A/B

# Something outside the storage folder that no removal may reach.
mkdir -p outside/victim/sub outside/victim/empty
printf 'keep' > outside/victim/keep.txt
printf 'deep' > outside/victim/sub/deep.txt

mkdir -p remove/tree/own
printf 'own' > remove/tree/own/a.txt
ln -s ../../outside/victim remove/tree/outside-link
