#!/bin/sh
# A storage folder with links for the migration tests; Wine cannot create
# links itself. Usage: link_fixtures.sh <folder>
set -eu
base="$1"
rm -rf "$base"
mkdir -p "$base"
cd "$base"

# A subtopic folder that links back to its own container, and a diary
# folder that links to days kept outside the storage folder.
mkdir -p old/topics/A old/diary outside/days
printf 'a' > old/topics/A.txt
printf 'b' > old/topics/A/B.txt
ln -s ../A old/topics/A/B
printf 'far' > outside/days/2024-01-01.txt
ln -s ../../outside/days old/diary/linked
