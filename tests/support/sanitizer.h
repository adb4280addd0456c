// TW_ADDRESS_SANITIZER is defined when the tests are built with AddressSanitizer, under which
// tests that count rounds of real work do fewer of them.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TW_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TW_ADDRESS_SANITIZER 1
#endif
#endif
