#!/bin/sh
# check-hardening.sh BINDIR: both programs carry the hardening of a Debian package, as
# hardening-check (devscripts) reads it from the binaries. Exits 77, skipped, without it.
#
# Two of its checks are left out. Control-flow protection: the program's code is compiled for it,
# but the linker marks a program only when every object in it is, and Debian 12's C start files
# are not, so no program of that release passes. Fortified functions, for frostloom-gen only: it
# is compiled with _FORTIFY_SOURCE like the window, but none of its calls writes into a buffer
# whose size the compiler knows and cannot prove safe, and only such calls leave the checked
# functions for hardening-check to find.
set -u
bin=$1
command -v hardening-check >/dev/null || {
  echo "hardening-check is not installed (package devscripts); skipped"
  exit 77
}
status=0
hardening-check --nocfprotection "$bin/frostloom" || status=1
hardening-check --nocfprotection --nofortify "$bin/frostloom-gen" || status=1
exit $status
