#!/usr/bin/env python3
"""The companion libraries' product descriptions (PRODUCT_TAVRIXSE of the Explorer extension,
PRODUCT_TAVRIXIEP of the browser band, PRODUCT_TAVRIXOP of the mail client's library) are the
program's own (PRODUCT_TAVRIX) with fewer features: the same product id, names, version,
configuration paths, languages and resources, so that the libraries' class ids, settings and
texts are the program's.

    companion_descriptions_test.py <checkout>
"""
import os
import sys
import xml.etree.ElementTree as ET


def product(path):
    root = ET.parse(path).getroot().find("product")
    features = [f.get("value") for f in root.find("FeatureIDs")]
    root.remove(root.find("FeatureIDs"))
    return root, features


def canonical(element):
    return ET.tostring(element, encoding="unicode").split()


def main(argv):
    folder = os.path.join(argv[1], "resources", "Tavrix", "res", "XMLPRODUCT")
    program, program_features = product(os.path.join(folder, "PRODUCT_TAVRIX.qyp"))
    faults = []
    # the band offers the favourites' bar (its main feature: registering shows that bar once) and
    # the secure surfing toolbar
    for name, wanted in (("PRODUCT_TAVRIXSE", ["Shredder", "FileManager"]),
                         ("PRODUCT_TAVRIXIEP", ["PrivateFavorites", "SecureSurfing"]),
                         ("PRODUCT_TAVRIXOP", ["EmailEncryption"])):
        library, library_features = product(os.path.join(folder, name + ".qyp"))
        if canonical(program) != canonical(library):
            faults.append("%s differs from PRODUCT_TAVRIX outside FeatureIDs" % name)
        for feature in library_features:
            if feature not in program_features:
                faults.append("%s lists %s, which the program does not" % (name, feature))
        if library_features != wanted:
            faults.append("%s lists %s" % (name, library_features))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
