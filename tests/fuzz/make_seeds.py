#!/usr/bin/env python3
"""Writes the fuzz target's seed corpus (corpus/): short inputs that reach each screen, so the
fuzzer starts from whole games instead of the menu alone. Run again after a change to the byte
encoding in tests/soak/player.cpp (Player::act); the bytes are that encoding, spelled out here."""
import pathlib

KEYS = {"A": 0, "S": 1, "D": 2, "Escape": 3, "Space": 4, "Q": 5}
BUTTONS = {"PLAY": 0, "EASY_MODE": 1, "AUTO_PLAY": 2, "ONE_KEY": 3, "LOUDER": 4, "QUIETER": 5,
           "INSTRUCTION": 6}
DT = {"1/144": 0, "1/60": 1, "1/30": 2, "0.1": 3, "0.25": 4, "0.75": 5, "1.5": 6}
TIME_LEFT = {0.0: 0, 0.3: 1, 2.5: 2, 20.5: 3, 59.0: 4, 60.5: 5, 146.0: 6}


def wide(v):  # a choice from more than 256 values takes two bytes, high first
    return [v >> 8, v & 0xFF]


def key_down(k, repeat=False): return [0, KEYS[k], 0 if repeat else 1]
def key_up(k): return [1, KEYS[k]]
def move(x, y): return [2] + wide(x + 50) + wide(y + 50)
def click(x, y, button=1): return [3] + wide(x) + wide(y) + [button - 1]
def menu(name, right=False): return [4, BUTTONS[name], 0 if right else 1]
def page(i): return [5, i]
def dt(name): return [6, DT[name]]
def frames(n): return [7, n - 1]
def time_left(v): return [8, TIME_LEFT[v]]
def escape(): return [9]
def shepherd(): return [10]
def close(): return [11, 0]


def wait(n):
    out = []
    while n > 0:
        out += frames(min(n, 48))
        n -= 48
    return out


SEEDS = {
    "menu_switches_and_pages": menu("EASY_MODE") + menu("ONE_KEY") + menu("LOUDER") * 12 +
    menu("QUIETER") * 3 + menu("INSTRUCTION") + page(0) * 7 + page(1) * 2 + wait(20) +
    key_down("A") + wait(5) + key_up("A") + key_down("S") + wait(30) + menu("AUTO_PLAY", True),
    "given_up_game": menu("PLAY") + wait(200) + key_down("A") + wait(3) + key_up("A") +
    key_down("D") + key_down("S") + wait(10) + escape() + wait(200) + click(500, 400) + wait(200),
    "autoplay_game_led_down": menu("AUTO_PLAY") + menu("PLAY") + wait(200) + time_left(59.0) +
    click(500, 500) + (shepherd() + wait(15)) * 40 + move(480, 722) + wait(240),
    "time_out_with_long_frames": menu("PLAY") + dt("1.5") + wait(4) + dt("1/144") + wait(100) +
    time_left(0.3) + dt("0.75") + wait(10) + dt("1/60") + wait(200) + click(10, 10, 3) +
    click(10, 10) + wait(200),
    "closed_while_the_curtain_moves": menu("PLAY") + wait(30) + key_down("Escape") + close(),
}

here = pathlib.Path(__file__).parent / "corpus"
here.mkdir(exist_ok=True)
for name, data in SEEDS.items():
    (here / name).write_bytes(bytes(data))
