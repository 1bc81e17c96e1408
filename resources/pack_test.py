#!/usr/bin/env python3
"""Checks the resource packer: archive per folder, entry paths, string tables, scrambling."""
import os
import subprocess
import sys
import tempfile
import zipfile

packer = sys.argv[1]
with tempfile.TemporaryDirectory() as work:
    source = os.path.join(work, "src")
    target = os.path.join(work, "out")

    def put(path, data):
        full = os.path.join(source, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)

    put("ui/res/XMLDIALOG/DLG_X.qyd", b"<dialog/>")
    put("ui/res/TEXTSTRINGTABLE/EN_MAIN.txt", "IDS_A\nGr\u00fc\u00dfe\n".encode("utf-8"))
    put("product/res/XMLPRODUCT/Tavrix.qyp", b"<product/>")
    put("product/res/XMLCHANNEL/Web.QYC", b"ab")
    subprocess.run([sys.executable, packer, source, target], check=True)

    assert sorted(os.listdir(target)) == ["product.res", "ui.res"], os.listdir(target)
    ui = zipfile.ZipFile(os.path.join(target, "ui.res"))
    assert ui.namelist() == ["res/TEXTSTRINGTABLE/EN_MAIN.txt", "res/XMLDIALOG/DLG_X.qyd"], ui.namelist()
    assert ui.read("res/XMLDIALOG/DLG_X.qyd") == b"<dialog/>"
    table = ui.read("res/TEXTSTRINGTABLE/EN_MAIN.txt")
    assert table == b"\xff\xfe" + "IDS_A\r\nGr\u00fc\u00dfe\r\n".encode("utf-16-le"), table
    product = zipfile.ZipFile(os.path.join(target, "product.res"))
    scrambled = product.read("res/XMLPRODUCT/Tavrix.qyp")
    assert scrambled[:2] == bytes([ord("<") ^ 0x5C, ord("p") ^ 0xA7]), scrambled
    assert bytes(b ^ (0xA7 if i & 1 else 0x5C) for i, b in enumerate(scrambled)) == b"<product/>"
    assert product.read("res/XMLCHANNEL/Web.QYC") == bytes([ord("a") ^ 0x5C, ord("b") ^ 0xA7])
    assert not [n for n in os.listdir(target) if n.endswith(".tmp")]

    # the maker's public key goes into the main program's description, nowhere else
    def unscramble(data):
        return bytes(b ^ (0xA7 if i & 1 else 0x5C) for i, b in enumerate(data))

    put("Tavrix/res/XMLPRODUCT/PRODUCT_TAVRIX.qyp",
        b'<productframework>\n  <product name="Tavrix">\n    <Properties>\n      <strWebHost value="x"/>\n'
        b'    </Properties>\n  </product>\n</productframework>\n')
    put("Tavrix/res/XMLPRODUCT/PRODUCT_TAVRIXSE.qyp", b'<product name="TavrixSE"><Properties></Properties></product>')
    key = os.path.join(work, "maker.pub")
    with open(key, "w") as f:
        f.write("-----BEGIN PUBLIC KEY-----\nMFkwEwYHKoZI\nzj0CAQYIKoZI==\n-----END PUBLIC KEY-----\n")
    subprocess.run([sys.executable, packer, "--update-key", key, source, target], check=True)
    tavrix = zipfile.ZipFile(os.path.join(target, "Tavrix.res"))
    main = unscramble(tavrix.read("res/XMLPRODUCT/PRODUCT_TAVRIX.qyp")).decode()
    assert '<strUpdatePublicKey value="MFkwEwYHKoZIzj0CAQYIKoZI=="/>' in main, main
    assert '<strWebHost value="x"/>' in main, main
    assert b"strUpdatePublicKey" not in unscramble(tavrix.read("res/XMLPRODUCT/PRODUCT_TAVRIXSE.qyp"))
    # without the setting the description has no key
    subprocess.run([sys.executable, packer, source, target], check=True)
    tavrix = zipfile.ZipFile(os.path.join(target, "Tavrix.res"))
    assert b"strUpdatePublicKey" not in unscramble(tavrix.read("res/XMLPRODUCT/PRODUCT_TAVRIX.qyp"))
    # a private key is never packed
    with open(key, "w") as f:
        f.write("-----BEGIN PRIVATE KEY-----\nMFkwEwYHKoZI\n-----END PRIVATE KEY-----\n")
    refused = subprocess.run([sys.executable, packer, "--update-key", key, source, target], capture_output=True)
    assert refused.returncode != 0 and b"private key" in refused.stderr, refused
print("ok")
