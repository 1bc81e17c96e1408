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
print("ok")
