# Debian's default hardening (dpkg-buildflags), with BIND_NOW as well: the program reads EXIF, TIFF,
# ID3, INI and HTML from any file it is shown. Sanitizer and fuzzing builds go without: their runtimes
# check more than this, and fortified calls hide accesses from AddressSanitizer.
if(NOT QMK_SANITIZE AND NOT QMK_FUZZ)
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -fcf-protection
                      -Wformat -Werror=format-security)
  # Fortification needs the optimiser; glibc warns about it without one.
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
