#!/usr/bin/env python3
"""Writes resources/chat.ini: the two canned-phrase lists, in GBK with CRLF
line ends. List 2 is the spoken list (every entry plays the speaker's clip)."""
import pathlib

PHRASE1 = [
    "大家好，很高兴见到各位！",
    "快点吧，我等得花儿都谢了。",
    "不要走，决战到天亮！",
    "这把牌打得真漂亮！",
    "不好意思，我要离开一会儿。",
    "和你合作真是太愉快了！",
    "又断线了，网络太差。",
    "再见了，我们后会有期！",
]
PHRASE2 = [
    "皇上万岁万万岁！",
    "造反有理！",
    "快出牌呀！",
    "哈哈，我赢了！",
    "别着急，让我想想。",
    "侍卫在哪里？",
]


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    lines = []
    for section, phrases in (("Phrase1", PHRASE1), ("Phrase2", PHRASE2)):
        lines.append(f"[{section}]")
        lines.append(f"num={len(phrases)}")
        lines += [f"{i}={p}" for i, p in enumerate(phrases, 1)]
    (root / "resources" / "chat.ini").write_bytes(("\r\n".join(lines) + "\r\n").encode("gbk"))


if __name__ == "__main__":
    main()
