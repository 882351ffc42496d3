"""The built extension modules need nothing but the interpreter and the C library."""

import pathlib
import shutil
import subprocess

import pytest

import lumora

ALLOWED = {"libc.so.6", "ld-linux-x86-64.so.2", "ld-linux-aarch64.so.1"}
MODULES = sorted(pathlib.Path(lumora.__file__).parent.rglob("*.so"))


def test_modules_are_built():
    assert pathlib.Path(lumora.__file__).parent.joinpath("data").glob("_core_*.so")
    assert MODULES


@pytest.mark.skipif(shutil.which("readelf") is None, reason="readelf not installed")
@pytest.mark.parametrize("path", MODULES, ids=lambda p: p.name)
def test_links_only_the_c_library(path):
    out = subprocess.run(["readelf", "-d", str(path)], check=True, capture_output=True, text=True).stdout
    needed = {line.split("[", 1)[1].rstrip("]") for line in out.splitlines() if "(NEEDED)" in line}
    assert needed <= ALLOWED, f"{path.name} needs {sorted(needed - ALLOWED)}"
