#!/usr/bin/env python3
"""Checks that what README.md names is what the program has: the feature names it lists are the
product description's FeatureIDs, the switches it lists are the ones the program's command line
takes (both ways), and the documents it links exist.

    check-readme.py <checkout>             checks the checkout's README.md
    check-readme.py <checkout> --selftest  shows that a renamed feature or switch is found
"""
import os
import re
import sys
import xml.etree.ElementTree as ET


def block(text, name):
    match = re.search(r"<!-- %s:.*?-->(.*?)<!-- end %s -->" % (name, name), text, re.S)
    return match.group(1) if match else None


def listed_features(text):
    features = block(text, "features")
    return None if features is None else set(re.findall(r"^- `(\w+)`", features, re.M))


def listed_switches(text):
    switches = block(text, "switches")
    return None if switches is None else set(re.findall(r"`(-[a-z]+)\b", switches))


def product_features(root):
    path = os.path.join(root, "resources", "Tavrix", "res", "XMLPRODUCT", "PRODUCT_TAVRIX.qyp")
    product = ET.parse(path).getroot().find("product")
    return {feature.get("value") for feature in product.find("FeatureIDs")}


def program_switches(root):
    """The switch names that CXMLProduct::ParseCommandLine compares with."""
    with open(os.path.join(root, "product", "framework", "XMLProduct.cpp"), encoding="utf-8") as f:
        source = f.read()
    start = source.index("::ParseCommandLine(")
    end = source.index("\n}\n", start)
    return set(re.findall(r'L"(-[a-z]+)"', source[start:end]))


def faults_of(text, root):
    faults = []
    for what, listed, actual in (("feature", listed_features(text), product_features(root)),
                                 ("switch", listed_switches(text), program_switches(root))):
        if listed is None:
            faults.append("README.md has no marked list of each %s" % what)
            continue
        faults += ["README.md lists the %s %s, which the program does not have" % (what, name)
                   for name in sorted(listed - actual)]
        faults += ["README.md does not list the %s %s" % (what, name) for name in sorted(actual - listed)]
    for link in re.findall(r"\]\(([^)#]+)\)", text):
        if "://" not in link and not os.path.exists(os.path.join(root, link)):
            faults.append("README.md links %s, which does not exist" % link)
    return faults


def main(argv):
    root = argv[1]
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        text = f.read()
    if argv[2:] == ["--selftest"]:
        renamed = text.replace("- `Shredder`", "- `Shreder`").replace("`-config`", "`-configure`")
        found = "\n".join(faults_of(renamed, root))
        wanted = ["feature Shreder", "not list the feature Shredder", "switch -configure", "not list the switch -config"]
        missing = [w for w in wanted if w not in found]
        if missing or faults_of(text, root):
            print("the check missed: %s" % ", ".join(missing) if missing else "the README itself fails")
            return 1
        return 0
    faults = faults_of(text, root)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
