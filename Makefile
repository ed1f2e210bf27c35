# The two set-up commands: `make run` and `make test`. Both install what is missing, configure
# and build incrementally, so the second time they cost little.

BUILD_DIR ?= build
BUILD_TYPE ?= Release
WERROR ?= OFF
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Debian 12 packages the build and the tests need. The windows are laid out for a face whose
# widths Liberation Sans matches; without it the captions would not fit their boxes.
PACKAGES := cmake make g++ qt6-base-dev libgtest-dev libbenchmark-dev fonts-liberation2

SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: run test build deps configure bench clean

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' "$$p" 2>/dev/null | grep -q '^install ok installed$$' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DFROSTLOOM_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@$(BUILD_DIR)/app/frostloom

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	@$(BUILD_DIR)/bench/frostloom-bench --benchmark_min_time=1

clean:
	rm -rf $(BUILD_DIR)
