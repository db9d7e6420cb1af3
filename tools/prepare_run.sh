#!/bin/sh
# Prepares a project in its working folder for the direct start: compiles
# its scripts and packs its datafiles from the loose files there, which stay
# as they are (what the editor saved, hiscores, saves; arcade_prepare puts
# a project's shipped defaults/ in place only where a file is missing). The
# prepared files are the run's own and .gitignore lists them.
# Usage: prepare_run.sh <folder holding arcade_prepare> <working folder> [project]
set -e
binaries="$(cd "$1" && pwd)"
working_folder="$2"
project="${3:-zentha}"
# A prepare that reported anything (the compile, the world files, the
# packing) fails with its messages, and its project keeps its earlier
# files; what then happens is the caller's to say. The messages go to
# standard error and its line per step to standard output. A name that is
# no project name (one that would lead out of the working folder) is
# refused by arcade_prepare before it reads anything.
cd "$working_folder"
exec "$binaries/arcade_prepare" "$project"
