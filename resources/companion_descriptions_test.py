#!/usr/bin/env python3
"""The Explorer extension's product description (PRODUCT_TAVRIXSE) is the program's own
(PRODUCT_TAVRIX) with fewer features: the same product id, names, version, configuration paths,
languages and resources, so that the extension's class id, settings and texts are the program's.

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
    extension, extension_features = product(os.path.join(folder, "PRODUCT_TAVRIXSE.qyp"))
    faults = []
    if canonical(program) != canonical(extension):
        faults.append("PRODUCT_TAVRIXSE differs from PRODUCT_TAVRIX outside FeatureIDs")
    for feature in extension_features:
        if feature not in program_features:
            faults.append("PRODUCT_TAVRIXSE lists %s, which the program does not" % feature)
    if extension_features != ["Shredder", "FileManager"]:
        faults.append("PRODUCT_TAVRIXSE lists %s" % extension_features)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
