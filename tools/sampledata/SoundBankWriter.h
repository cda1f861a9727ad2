#pragma once
// Writes the sound bank files from a readable description of their sounds,
// '#' starting a comment:
//     bank resbnk.bin sounds=868          # starts a bank: its file and count
//     default rate=11025 ms=30 tone=noise # the record of ids without a line
//     sound 610 rate=11025 ms=700 tone=sine:660-990 level=110
//     bank carbnk1.bin sounds=4 whole     # read whole into the bank buffer
//     sound 0 rate=11025 ms=400 tone=square:55 loop
// Sample options: rate in Hz (1000-48000), ms the length (1-10000), tone
// the wave (sine, square, saw or noise) and its pitch in Hz, or a sweep
// "from-to" over the length (noise takes no pitch), level the peak (1-127,
// default 100), and loop (a steady level; otherwise the sound fades out).
// Every id below the count needs a sound line or the bank's default, which
// is written once and shared by every id without a line of its own.
//
// Bank file (little-endian): u32 count, count 12-byte index entries
// {offset of the record, record size, rate}, then the records: a 32-byte
// header (+4 u32 record size, header included; +20 u32 rate; the rest 0)
// and 8-bit unsigned mono PCM. A record must fit a 102,400-byte sample
// slot; a "whole" bank must fit the 98,304-byte vehicle bank buffer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sampledata/ArchiveWriter.h"

// Appends one archive file per bank of the text.
bool ConvertSoundBankText(std::string_view text, std::vector<sArchiveFile>& files, std::string* error);
