# Code generation and linking for every target: the usual hardening, unused
# sections dropped, and for kat a static position-independent executable,
# which starts without the dynamic loader yet keeps its randomised address.
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

if(WIN32)
  # Windows: every program linked statically, so that it needs no DLL beyond
  # the system's; stack protection (its run-time comes in at link time);
  # and an image that loads anywhere in the 64-bit address space, with data
  # that cannot run.
  add_compile_options(-fstack-protector-strong -ffunction-sections -fdata-sections)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  # No link time in the header, so that two builds give the same bytes.
  add_link_options(-static -fstack-protector-strong
                   -Wl,--dynamicbase,--high-entropy-va,--nxcompat -Wl,--gc-sections
                   -Wl,--no-insert-timestamp)
  set(KAT_CAN_LINK_STATIC ON)
  function(kat_link_static target)
  endfunction()
  return()
endif()

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong -ffunction-sections -fdata-sections)
add_link_options(-Wl,-z,relro,-z,now -Wl,--gc-sections)
# Fortification needs the optimiser; a Debug build goes without.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)

# Relative relocations packed into a bitmap: a smaller file and less work
# at start-up, where a static executable relocates itself.
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" KAT_HAVE_PACKED_RELOCATIONS)
if(KAT_HAVE_PACKED_RELOCATIONS)
  add_link_options(-Wl,-z,pack-relative-relocs)
endif()

if(KAT_SANITIZE)
  set(KAT_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
                          -fno-omit-frame-pointer)
  add_compile_options(${KAT_SANITIZER_FLAGS})
  add_link_options(${KAT_SANITIZER_FLAGS})
endif()

# Whether a C++ program that throws links with -static-pie: this needs the
# static C and C++ libraries, which not every machine has.
set(KAT_CAN_LINK_STATIC OFF)
if(KAT_STATIC AND NOT KAT_SANITIZE)
  set(CMAKE_REQUIRED_FLAGS -fPIE)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
  check_cxx_source_compiles(
    "int main(int argc, char**) {
       try { if (argc > 5) throw 1; } catch (int) { return 1; }
       return 0;
     }"
    KAT_HAVE_STATIC_PIE)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(KAT_HAVE_STATIC_PIE)
    set(KAT_CAN_LINK_STATIC ON)
  else()
    message(STATUS "kat: the static C or C++ library is missing; linking kat "
                   "dynamically (it starts slower)")
  endif()
elseif(KAT_SANITIZE)
  message(STATUS "kat: sanitizer build; linking kat dynamically")
endif()

# Links `target` statically where the machine allows it.
function(kat_link_static target)
  if(KAT_CAN_LINK_STATIC)
    target_link_options(${target} PRIVATE -static-pie)
  endif()
endfunction()
