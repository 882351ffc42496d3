#!/usr/bin/env bash
# Prepares .venv (CPython 3.12) and builds and installs lumora into it with its
# pinned dependencies. Safe to run again: the CMake build directory under build/
# is kept, so a second run only recompiles what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

find_python() {
    if [ -n "${LUMORA_PYTHON:-}" ]; then echo "$LUMORA_PYTHON"; return; fi
    for c in "$HOME"/.pyenv/versions/3.12*/bin/python3.12 python3.12 /usr/local/bin/python3.12 /usr/bin/python3.12; do
        if "$c" -c 'import sys; assert sys.version_info[:2] == (3, 12)' >/dev/null 2>&1; then
            echo "$c"; return
        fi
    done
    echo "lumora needs CPython 3.12 (set LUMORA_PYTHON to its path)" >&2
    exit 1
}

if [ ! -x .venv/bin/python ]; then
    "$(find_python)" -m venv .venv
fi
PIP=(.venv/bin/python -m pip --disable-pip-version-check -q)
# Build tools first, so the package builds without an isolated environment and
# reuses build/ between runs.
"${PIP[@]}" install scikit-build-core==1.1.2 pybind11==3.1.0 ninja==1.13.2
"${PIP[@]}" install --no-build-isolation ".[test]" 2>&1 | { grep -v -E "^WARNING: Location 'file:" || true; }
