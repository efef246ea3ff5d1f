// Packed relative relocations (DT_RELR) are read by glibc 2.36 and later only
// when the program depends on its version GLIBC_ABI_DT_RELR, which GNU ld and
// lld 15 add themselves and lld 14 does not: a reference to that version's
// symbol (absolute, 0) adds the dependency.
extern "C" char GLIBC_ABI_DT_RELR;
__asm__(".symver GLIBC_ABI_DT_RELR,GLIBC_ABI_DT_RELR@GLIBC_ABI_DT_RELR");
extern "C" void* const kestrava_relr_dependency __attribute__((used)) = &GLIBC_ABI_DT_RELR;
