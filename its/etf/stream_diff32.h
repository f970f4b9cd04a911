#pragma once
// A filter that carries 32-bit words as differences: the words w1, w2, w3
// travel as w1, w2 - w1, w3 - w2 (wrapping). Reads and writes must be whole
// words ("misaligned read", "misaligned write"). It owns the inner stream.

struct stream_t;

stream_t* stream_diff32(stream_t* inner);
