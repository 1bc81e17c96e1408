#!/bin/bash
# Prints the Debian mirror this machine's apt already uses: the address of its entry for the
# release's own suite (e.g. "bookworm main"), so that the set-up takes source packages and the
# backports suite from the same place instead of naming a host. Exit status 1 when there is none.
set -euo pipefail
. /etc/os-release
# Debian's own entries first (known once apt-get update has read their Release files), then any
# entry for the suite, as the sources configure it.
{
  apt-get indextargets --format '$(TARGET_OF) $(RELEASE) $(COMPONENT) $(ORIGIN) $(REPO_URI)' 2>/dev/null |
    awk -v s="$VERSION_CODENAME" '$1 == "deb" && $2 == s && $3 == "main" && $4 == "Debian" { print $5 }'
  apt-get indextargets --no-release-info --format '$(TARGET_OF) $(RELEASE) $(COMPONENT) $(REPO_URI)' 2>/dev/null |
    awk -v s="$VERSION_CODENAME" '$1 == "deb" && $2 == s && $3 == "main" { print $4 }'
} | awk 'NR == 1 { print; found = 1 } END { exit !found }'
