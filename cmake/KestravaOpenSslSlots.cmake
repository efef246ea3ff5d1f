# The program's calls into OpenSSL go through jump slots (libs/util/openssl_library.hpp):
# from the list of functions, two C++ sources of x86-64 assembly are written into
# the build folder, only when their text changes:
#   the slots (linked into the program): for each function a hidden symbol of its
#   name that jumps through its slot, each slot first pointing at a thunk that
#   saves the arguments, has kestrava_openssl_first_call fill every slot from the
#   module, and jumps on; the slots fill whole pages of their own, made read-only
#   once filled;
#   the table (linked into kestrava-openssl.so): the functions' addresses in the
#   same order.
# `version_var` gets a number made from the list's text, which the module and the
# program compare, so a module of another list is refused.
function(kestrava_openssl_slots list_file slots_out table_out version_var)
  if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
    message(FATAL_ERROR "The OpenSSL jump slots are written for x86-64, not ${CMAKE_SYSTEM_PROCESSOR}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} functions REGEX "^[A-Za-z_][A-Za-z0-9_]*$")
  list(LENGTH functions count)
  file(SHA256 ${list_file} hash)
  string(SUBSTRING ${hash} 0 7 short)
  math(EXPR version "0x${short}")
  file(RELATIVE_PATH list_name ${PROJECT_SOURCE_DIR} ${list_file})

  set(slots "")
  set(jumps "")
  set(table "")
  set(index 0)
  foreach(name IN LISTS functions)
    math(EXPR offset "${index} * 8")
    string(APPEND slots "  .quad .Lfirst_${index}\n")
    string(APPEND jumps "  .globl ${name}\n  .hidden ${name}\n  .type ${name}, @function\n${name}:\n"
                        "  jmpq *kestrava_openssl_slots+${offset}(%rip)\n  .size ${name}, .-${name}\n"
                        ".Lfirst_${index}:\n  pushq \$${index}\n  jmp .Lfirst_call\n")
    string(APPEND table "  .quad ${name}\n")
    math(EXPR index "${index} + 1")
  endforeach()

  set(text "// Written by cmake/KestravaOpenSslSlots.cmake from ${list_name}.
asm(R\"slots(
  .pushsection .data.kestrava_openssl_slots, \"aw\"
  .balign 4096
  .globl kestrava_openssl_slots
  .hidden kestrava_openssl_slots
kestrava_openssl_slots:
${slots}  .balign 4096
  .popsection
  .pushsection .rodata
  .balign 4
  .globl kestrava_openssl_slot_count
  .hidden kestrava_openssl_slot_count
kestrava_openssl_slot_count:
  .long ${count}
  .popsection
  .pushsection .text
  .balign 16
${jumps}
# A function's first call: the slot's index is on the stack above the caller's
# return address; the argument registers are kept across the filling.
.Lfirst_call:
  pushq %rdi
  pushq %rsi
  pushq %rdx
  pushq %rcx
  pushq %r8
  pushq %r9
  pushq %rax
  subq $136, %rsp
  movdqu %xmm0, 0(%rsp)
  movdqu %xmm1, 16(%rsp)
  movdqu %xmm2, 32(%rsp)
  movdqu %xmm3, 48(%rsp)
  movdqu %xmm4, 64(%rsp)
  movdqu %xmm5, 80(%rsp)
  movdqu %xmm6, 96(%rsp)
  movdqu %xmm7, 112(%rsp)
  call kestrava_openssl_first_call@PLT
  movdqu 0(%rsp), %xmm0
  movdqu 16(%rsp), %xmm1
  movdqu 32(%rsp), %xmm2
  movdqu 48(%rsp), %xmm3
  movdqu 64(%rsp), %xmm4
  movdqu 80(%rsp), %xmm5
  movdqu 96(%rsp), %xmm6
  movdqu 112(%rsp), %xmm7
  addq $136, %rsp
  popq %rax
  popq %r9
  popq %r8
  popq %rcx
  popq %rdx
  popq %rsi
  popq %rdi
  popq %r11
  leaq kestrava_openssl_slots(%rip), %r10
  jmpq *(%r10,%r11,8)
  .popsection
)slots\");
")
  file(CONFIGURE OUTPUT ${slots_out} CONTENT "@text@" @ONLY)

  set(text "// Written by cmake/KestravaOpenSslSlots.cmake from ${list_name}.
#include <cstdint>
asm(R\"table(
  .pushsection .data.rel.ro, \"aw\"
  .balign 8
  .globl kestrava_openssl_functions
  .hidden kestrava_openssl_functions
kestrava_openssl_functions:
${table}  .popsection
)table\");
extern \"C\" const std::uint32_t kestrava_openssl_function_count = ${count};
")
  file(CONFIGURE OUTPUT ${table_out} CONTENT "@text@" @ONLY)
  set(${version_var} ${version} PARENT_SCOPE)
endfunction()
