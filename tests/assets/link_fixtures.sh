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

# Pruning below a folder that holds a link to a folder with an empty folder.
mkdir -p prune/topics/gone/empty-below outside/victim/empty
ln -s ../../outside/victim prune/topics/link

# A topic whose subtopic folder is a link, moved under another topic.
mkdir -p move/topics/Target outside/mover
printf '' > move/topics/T.txt
printf '' > move/topics/Target.txt
printf 'keep' > outside/mover/keep.txt
ln -s ../../outside/mover move/topics/T

# A diary folder holding a link to another folder with an empty day file.
mkdir -p diarylink/diary outside/diary-victim
printf '' > diarylink/diary/2024-01-02.txt
printf '' > outside/diary-victim/2024-01-01.txt
ln -s ../../outside/diary-victim diarylink/diary/linked

# A diary year folder that is a link, with a day file outside its month folder.
mkdir -p yearlink/diary outside/year-victim
printf 'far' > outside/year-victim/2023-02-03.txt
ln -s ../../outside/year-victim yearlink/diary/2023

# A link handed to the Recycle Bin mover.
mkdir -p recycle outside/kept
printf 'keep' > outside/kept/keep.txt
ln -s ../outside/kept recycle/linked

# A diary year folder that is a link, beside a day file of that year lying
# flat in the diary folder.
mkdir -p yearflat/diary outside/yearflat-victim
printf 'flat' > yearflat/diary/2023-02-04.txt
printf 'far' > outside/yearflat-victim/2023-03-01.txt
ln -s ../../outside/yearflat-victim yearflat/diary/2023

# A closed topic whose year folder in Closed is a link.
mkdir -p closedlink/topics/Closed outside/closed-victim
printf 'closed' > closedlink/topics/Closed/A.txt
printf '[topics/Closed/A.txt]\nclosed = "2024-05-01T10:00:00+08:00"\n' > closedlink/meta.txt
ln -s ../../../outside/closed-victim closedlink/topics/Closed/2024
