// The inner loops of identification: dot products of picture templates (6 x 6
// cells of 59 bins), built with full vectorisation (see CMakeLists.txt) and,
// on x86-64, in a second version for processors with AVX2.
#include <stddef.h>
#include <stdint.h>

namespace fr {

namespace {
const int DIM = 6 * 6 * 59;
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
uint32_t lbpDot(const uint8_t *__restrict a, const uint8_t *__restrict b) {
    uint32_t dot = 0;
    for (int i = 0; i < DIM; i++)
        dot += (uint32_t)a[i] * b[i];
    return dot;
}

// Of the first n bytes (the bench's baseline matcher compares blocks of cells).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
uint32_t lbpDotPart(const uint8_t *__restrict a, const uint8_t *__restrict b, int n) {
    uint32_t dot = 0;
    for (int i = 0; i < n; i++)
        dot += (uint32_t)a[i] * b[i];
    return dot;
}

// The dot products of a with b and of a with itself, in one pass over a.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void lbpDots(const uint8_t *__restrict a, const uint8_t *__restrict b, uint32_t *ab, uint32_t *aa) {
    uint32_t x = 0, y = 0;
    for (int i = 0; i < DIM; i++) {
        x += (uint32_t)a[i] * b[i];
        y += (uint32_t)a[i] * a[i];
    }
    *ab = x;
    *aa = y;
}

} // namespace fr
