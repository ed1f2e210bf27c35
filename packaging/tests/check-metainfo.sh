#!/bin/sh
# check-metainfo.sh METAINFO VERSION: valid as software centres read it, and it describes this
# version, so a release made without its entry fails here.
set -u
metainfo=$1 version=$2
appstreamcli validate --no-net --strict "$metainfo" || exit 1
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" || {
  echo "$metainfo has no release entry for version $version" >&2
  exit 1
}
