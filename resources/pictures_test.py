"""Every picture the product names in its code or its descriptions is shipped: a bitmap (BMP_...,
IDB_...) in a CBMP or BITMAP folder, an icon (IDI_...) in an ICON folder of resources/*/res. A
missing one leaves an empty picture column, header or button where a user expects a picture.

Code: the sources of every top-level folder of the checkout but those that hold no product code
(named below with their reason), without tests, test helpers and samples. Names made at run time
from a prefix (BMP_COUNTRY_ + a country code...) are not literal names and are not seen here."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
# The top-level folders whose sources are not the product's, and why.
not_product_folders = {
    "bench": "benchmarks",
    "build": "build trees",
    "cmake": "the build's own helpers",
    "resources": "the pictures and descriptions themselves (read below)",
    "scripts": "build and test scripts",
    "standins": "stand-ins for outside components, with pictures of their own",
    "tests": "suite-wide tests",
}
code_folders = sorted(folder.name for folder in root.iterdir()
                      if folder.is_dir() and not folder.name.startswith(".") and folder.name not in not_product_folders)
not_product = re.compile(r"(_test|_guitest|_screentest|_groundtest)\.cpp$")
# A literal name: the whole string, so that a prefix ("BMP_COUNTRY_") ending in '_' is left out.
literal = re.compile(r'"((?:BMP|IDB|IDI)_[A-Z0-9_]*[A-Z0-9])"')

shipped = {}
for folder in sorted(root.glob("resources/*/res/*")):
    if folder.name in ("CBMP", "BITMAP", "ICON"):
        for picture in folder.iterdir():
            shipped.setdefault(picture.stem, []).append(folder.name)

named = {}
for folder in code_folders:
    for source in sorted((root / folder).rglob("*")):
        if source.suffix not in (".cpp", ".h") or not_product.search(source.name):
            continue
        if {"testing", "sample", "testpeer"} & set(source.relative_to(root).parts):
            continue
        for name in literal.findall(source.read_text(encoding="utf-8", errors="replace")):
            named.setdefault(name, source.relative_to(root))
for folder in sorted(root.glob("resources/*/res/XML*")):
    for description in sorted(folder.rglob("*")):
        if description.is_file():
            for name in literal.findall(description.read_bytes().decode("utf-8", errors="replace")):
                named.setdefault(name, description.relative_to(root))

kinds = {"BMP": ("CBMP", "BITMAP"), "IDB": ("CBMP", "BITMAP"), "IDI": ("ICON",)}
assert len(named) > 50, len(named)
failures = []
for name in sorted(named):
    folders = kinds[name.split("_", 1)[0]]
    if not set(shipped.get(name, [])) & set(folders):
        failures.append(f"{name} (named in {named[name]}) is in no {' or '.join(folders)} folder")
print("\n".join(failures) or f"{len(named)} named pictures: every one is shipped")
sys.exit(1 if failures else 0)
