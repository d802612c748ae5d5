#pragma once

// What the device takes, and so what the access list may hold: at most 32 meters, each with a
// key of 16 bytes. The device image's meter table has one entry per row.
constexpr int AccessMaxRows = 32;
constexpr int AccessKeyBytes = 16;
