#pragma once

// QV_ADDRESS_SANITIZER is 1 in a unit compiled with AddressSanitizer, 0
// otherwise, whichever compiler builds it: gcc defines __SANITIZE_ADDRESS__,
// clang answers __has_feature(address_sanitizer) instead.
#if defined(__SANITIZE_ADDRESS__)
#define QV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ADDRESS_SANITIZER 1
#endif
#endif

#ifndef QV_ADDRESS_SANITIZER
#define QV_ADDRESS_SANITIZER 0
#endif
