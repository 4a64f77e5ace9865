# Only platform/ includes the headers of the operating system (POSIX and Linux, beyond
# the C and C++ standard libraries): the rest of the code reaches the system through
# platform/'s routines.
#
# tests/ and bench/ are outside the rule: their fixtures and measurements reach the
# real system on purpose (servers on the loopback, child processes they signal and wait
# for, scratch mounts, file modes, peak memory), which no program of the system does.
# fuzz/ holds to it, as its harnesses only feed the programs' own parsers.
#
# Also a script: cmake -D ORDWELL_BOUNDARY_ROOT=<source tree> -P PlatformBoundary.cmake

set(ORDWELL_SYSTEM_HEADERS
  "^(sys|linux|asm|asm-generic|bits|gnu|net|netinet|netpacket|arpa|scsi)/"
  "^(unistd|fcntl|dirent|signal|pwd|grp|spawn|poll|pthread|dlfcn|termios|netdb|syslog|fnmatch|glob|libgen|sched)\\.h$"
  "^(semaphore|utime|utmp|utmpx|wordexp|ftw|langinfo|iconv|aio|cpio|fmtmsg|monetary|mqueue|ndbm|nl_types|regex)\\.h$"
  "^(search|strings|stropts|tar|trace|ulimit|malloc|mntent|execinfo|elf|link|endian|byteswap|err|error|getopt)\\.h$"
  "^(paths|pty|shadow|values|alloca|ifaddrs|mcheck|sgtty|termio|features|sysexits)\\.h$")

# Fails the configuration when a C or C++ file of the tree at root outside platform/,
# tests/ and bench/ includes one of the system's headers. Build trees (folders holding
# a CMakeCache.txt) and hidden folders are not looked at.
function(ordwell_expect_platform_boundary root)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
  set(folders)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${root}/${entry} AND NOT entry MATCHES "^(platform|tests|bench|\\..*)$"
       AND NOT EXISTS ${root}/${entry}/CMakeCache.txt)
      list(APPEND folders ${entry})
    endif()
  endforeach()
  set(offences)
  foreach(folder ${folders})
    file(GLOB_RECURSE files RELATIVE ${root} ${root}/${folder}/*)
    list(FILTER files INCLUDE REGEX "\\.(c|cc|cpp|cxx|h|hh|hpp|hxx|inl)(\\.in)?$")
    foreach(file ${files})
      file(STRINGS ${root}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
      foreach(line ${lines})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
        foreach(pattern ${ORDWELL_SYSTEM_HEADERS})
          if(header MATCHES "${pattern}")
            list(APPEND offences "  ${file} includes <${header}>")
            break()
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
  if(offences)
    list(JOIN offences "\n" listed)
    message(FATAL_ERROR "System headers outside platform/:\n${listed}\n"
      "Reach the operating system through a routine of platform/ instead.")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED ORDWELL_BOUNDARY_ROOT)
  ordwell_expect_platform_boundary(${ORDWELL_BOUNDARY_ROOT})
endif()
