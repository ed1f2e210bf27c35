# The two set-up commands: `make run` and `make test`. Both install what is missing, configure
# and build incrementally, so the second time they cost little.

BUILD_DIR ?= build
BUILD_TYPE ?= Release
WERROR ?= OFF
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Debian 12 packages the build and the tests need. The windows are laid out for a face whose
# widths Liberation Sans matches; without it the captions would not fit their boxes.
PACKAGES := cmake make g++ qt6-base-dev zlib1g-dev libgtest-dev libbenchmark-dev fonts-liberation2
# The layout every C++ file keeps (make format-check).
PACKAGES += clang-format
# The writer's tests give a file an ACL (setfacl) and try a FAT image (mkfs.vfat) where the kernel
# mounts one; without them those cases skip.
PACKAGES += acl dosfstools
# The tileset test has the map editor's own renderer (tmxrasterizer) draw a map from a written
# .tsx file; without it that case skips.
PACKAGES += tiled
# The PNG files frostloom-gen writes are read by strict readers of other makers: pngcheck, and
# Pillow under Debian's own python3; without them those cases skip.
PACKAGES += pngcheck python3-pil
# The staged attacks on frostloom-gen, run as root, mount file systems of their own: FAT and exFAT
# through FUSE, since a kernel may have no driver for them (fusefat; exfat-fuse with mkfs.exfat
# from exfatprogs, on a loop device from mount's losetup), and an ext4 image (e2fsprogs) on a
# tmpfs too small for it. Without them those cases skip.
PACKAGES += fusefat exfat-fuse exfatprogs e2fsprogs mount
# The end-to-end test runs the real program on its own X server, drives it and reads it back;
# its stand-in for another program on the desktop talks to the server through xcb.
PACKAGES += xvfb xdotool xclip imagemagick libxcb1-dev
# The accessibility test reads the windows as a screen reader does, over AT-SPI on a private
# session bus.
PACKAGES += python3-pyatspi at-spi2-core dbus-daemon
# The installed metadata is checked as the software centres and menus read it, and the Debian
# package takes its library dependencies from dpkg-shlibdeps, which CPack runs on what `file`
# tells are programs. The package check starts the installed program with xvfb-run, which needs
# xauth.
PACKAGES += appstream desktop-file-utils dpkg-dev file xauth
# The fuzzers need clang's libFuzzer runtime.
FUZZ_PACKAGES := clang libclang-rt-14-dev
FUZZ_TARGETS := fuzz_entry fuzz_uniforms fuzz_options fuzz_shellquote fuzz_decimal
FUZZ_SECONDS ?= 60

# What make test-platforms builds and runs with, and nothing else of the above: the cross
# compilers, qemu-user for the other processors, Wine for Windows, clang with libc++, and zlib for
# frostloom-gen's PNG: this machine's, Debian's build for Windows, and for the Linux cross targets
# Debian's source of it, which run.sh fetches with apt and unpacks with dpkg-source (dpkg-dev).
PLATFORM_PACKAGES := cmake make g++ ccache g++-i686-linux-gnu g++-aarch64-linux-gnu \
	g++-s390x-linux-gnu qemu-user g++-mingw-w64-x86-64 wine wine64 zlib1g-dev libz-mingw-w64-dev \
	dpkg-dev clang libc++-14-dev libc++abi-14-dev

SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: run build-app test build deps configure bench clean package test-sanitize fuzz test-exhaustive \
	format-check test-platforms

deps:
	@missing=""; \
	for p in $(PACKAGES) $(EXTRA_PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' "$$p" 2>/dev/null | grep -q '^install ok installed$$' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DFROSTLOOM_WERROR=$(WERROR) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the window program and what it links, so the first `make run` compiles no tests or
# benchmarks. One line for each target built; the compiler's own lines go to a log, shown where
# the build fails.
build-app: configure
	@log=$(BUILD_DIR)/build-app.log; \
	{ cmake --build $(BUILD_DIR) -j $(JOBS) --target frostloom -- --no-print-directory 2>&1; \
	  echo $$? >$$log.status; } | tee $$log | grep --line-buffered 'Built target' || true; \
	[ "$$(cat $$log.status)" = 0 ] \
	  || { tail -n 40 $$log; echo "the build failed; the whole log: $$log"; exit 1; }

run: build-app
	@$(BUILD_DIR)/app/frostloom

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The benchmarks asked for outright: without Google Benchmark the configure stops and says so,
# where a plain build leaves them out.
bench:
	@$(MAKE) --no-print-directory configure CMAKE_ARGS="$(CMAKE_ARGS) -DFROSTLOOM_BENCHMARKS=ON"
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target frostloom-bench
	@$(BUILD_DIR)/bench/frostloom-bench --benchmark_min_time=1

# Every C++ source and header as .clang-format lays it out; nothing is rewritten.
format-check: deps
	@git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

# Every time stamp in the package is the last commit's, or outside git the change log's, so two
# builds of one source give the same .deb byte for byte.
package: build
	@SOURCE_DATE_EPOCH=$${SOURCE_DATE_EPOCH:-$$(git log -1 --format=%ct 2>/dev/null \
	  || dpkg-parsechangelog -l packaging/changelog -STimestamp)}; \
	export SOURCE_DATE_EPOCH; cd $(BUILD_DIR) && cpack -G DEB

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer; the options that
# make any report fail its test come with the build (cmake/Sanitizers.cmake), so a plain ctest in
# build-sanitize is just as strict.
test-sanitize:
	@$(MAKE) --no-print-directory test BUILD_DIR=build-sanitize BUILD_TYPE=RelWithDebInfo \
	  CMAKE_ARGS="-DFROSTLOOM_SANITIZE=ON -DFROSTLOOM_BENCHMARKS=OFF"

# Only the fuzz targets and the standard-C++ libraries they link are compiled with clang. Each
# runs for FUZZ_SECONDS from the committed seeds; what it learns goes to a working corpus in the
# build directory, and a finding stops the run with its input saved under build-fuzz/findings/.
fuzz:
	@$(MAKE) --no-print-directory configure BUILD_DIR=build-fuzz BUILD_TYPE=RelWithDebInfo \
	  EXTRA_PACKAGES="$(FUZZ_PACKAGES)" CMAKE_ARGS="-DCMAKE_CXX_COMPILER=clang++ -DFROSTLOOM_FUZZ=ON \
	  -DBUILD_TESTING=OFF -DFROSTLOOM_BENCHMARKS=OFF -DFROSTLOOM_WITH_QT=OFF"
	@cmake --build build-fuzz -j $(JOBS) --target $(FUZZ_TARGETS)
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus-work/$$t build-fuzz/findings/$$t; \
	  log=build-fuzz/$$t.log; \
	  echo "$$t: $(FUZZ_SECONDS) s"; \
	  if ! build-fuzz/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	      -artifact_prefix=build-fuzz/findings/$$t/ build-fuzz/corpus-work/$$t fuzz/corpus/$$t \
	      >$$log 2>&1; then \
	    tail -n 60 $$log; echo "$$t: finding kept in build-fuzz/findings/$$t/"; exit 1; \
	  fi; \
	  grep -E '^#[0-9]+[[:space:]]+DONE' $$log; \
	done

# The stroke tables against the maths library for every float in [0, 1) and every radius: a minute
# or two of all cores, so the plain `make test` leaves it out (it is registered only with
# FROSTLOOM_EXHAUSTIVE=ON, under the label "exhaustive").
test-exhaustive:
	@$(MAKE) --no-print-directory configure BUILD_DIR=build-exhaustive BUILD_TYPE=Release \
	  CMAKE_ARGS="-DFROSTLOOM_EXHAUSTIVE=ON -DFROSTLOOM_BENCHMARKS=OFF"
	@cmake --build build-exhaustive -j $(JOBS) --target strokeoffsets_exhaustive_tests
	@cd build-exhaustive && ctest -L exhaustive --output-on-failure

# The core with a table of cases, and frostloom-gen with a table of runs, built for 32-bit x86
# (x87 and SSE2), ARM, big-endian IBM Z and Windows, and with libc++, each run (under qemu-user or
# Wine where it is foreign) and held byte for byte to this machine's lines and files and the
# committed ones (tests/platforms/run.sh). Without Qt.
test-platforms:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PLATFORM_PACKAGES)"
	@JOBS=$(JOBS) bash tests/platforms/run.sh

clean:
	rm -rf $(BUILD_DIR) build-sanitize build-fuzz build-exhaustive build-platforms
