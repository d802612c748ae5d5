#pragma once

// What the device takes, and so what the access list may hold: at most 32 meters, each with a
// key of 16 bytes. The device image's meter table has one entry per row.
constexpr int AccessMaxRows = 32;
constexpr int AccessKeyBytes = 16;

// The longest Mnemonic (a name for the installer, which the device never gets): far more than a
// name needs, and short enough that a full list stays well inside what the list's reader takes.
constexpr int AccessMnemonicMaxLength = 256;
