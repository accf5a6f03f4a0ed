// Small replacements for the parts of the C++ runtime that would pull the
// exception machinery and the demangler into every shipped program. Built
// without exceptions, a failed allocation or a library precondition has
// nowhere to go but an orderly stop; the stubs stay tens of kilobytes smaller.
#include <cstdlib>
#include <new>

[[noreturn]] static void fail() { std::abort(); }

void* operator new(std::size_t n) {
  if (void* p = std::malloc(n ? n : 1)) return p;
  fail();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace std {
void __throw_bad_alloc() { fail(); }
void __throw_bad_array_new_length() { fail(); }
void __throw_length_error(const char*) { fail(); }
void __throw_out_of_range(const char*) { fail(); }
void __throw_out_of_range_fmt(const char*, ...) { fail(); }
void __throw_logic_error(const char*) { fail(); }
void __throw_invalid_argument(const char*) { fail(); }
void __throw_bad_function_call() { fail(); }
void __throw_system_error(int) { fail(); }
void __throw_runtime_error(const char*) { fail(); }
void __throw_overflow_error(const char*) { fail(); }
void __throw_underflow_error(const char*) { fail(); }
void __throw_range_error(const char*) { fail(); }
void __throw_bad_cast() { fail(); }
void __throw_bad_optional_access() { fail(); }
void __throw_bad_variant_access(const char*) { fail(); }
}  // namespace std

namespace __gnu_cxx {
void __verbose_terminate_handler() { fail(); }
}  // namespace __gnu_cxx
