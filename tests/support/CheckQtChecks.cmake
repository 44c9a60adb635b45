# Fails the build when a test source uses one of Qt Test's checking macros.
# The test programs are GoogleTest programs; those macros report to a QTest
# run, so inside a GoogleTest test a false check returns from the test
# without a failure and skips every check after it: the test passes.
#
#   cmake -DSTAMP=<file> -P CheckQtChecks.cmake <source>...
#
# Each use is reported as file:line with the check to use instead.

set(offences "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 0 ${last})
  set(source "${CMAKE_ARGV${i}}")
  if(NOT source MATCHES "\\.(cpp|h)$" OR NOT EXISTS "${source}")
    continue()
  endif()
  file(STRINGS "${source}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    # The macro families by their names after the Q: TRY_..., VERIFY...,
    # COMPARE..., FAIL, SKIP, EXPECT_FAIL, each followed by its bracket.
    if(line MATCHES "(^|[^A-Za-z0-9_])Q(TRY_[A-Z0-9_]+|VERIFY[A-Z0-9_]*|COMPARE[A-Z0-9_]*|FAIL|SKIP|EXPECT_FAIL)[ \t]*\\(")
      set(name "Q${CMAKE_MATCH_2}")
      if(CMAKE_MATCH_2 MATCHES "^TRY_VERIFY.*TIMEOUT")
        set(instead "TRY_TRUE_FOR")
      elseif(CMAKE_MATCH_2 MATCHES "^TRY_VERIFY")
        set(instead "TRY_TRUE")
      elseif(CMAKE_MATCH_2 MATCHES "^TRY_.*TIMEOUT")
        set(instead "TRY_EQ_FOR")
      elseif(CMAKE_MATCH_2 MATCHES "^TRY_")
        set(instead "TRY_EQ")
      elseif(CMAKE_MATCH_2 MATCHES "THROWS_NO_EXCEPTION")
        set(instead "EXPECT_NO_THROW")
      elseif(CMAKE_MATCH_2 MATCHES "EXCEPTION")
        set(instead "EXPECT_THROW")
      elseif(CMAKE_MATCH_2 MATCHES "^VERIFY")
        set(instead "EXPECT_TRUE or ASSERT_TRUE")
      elseif(CMAKE_MATCH_2 MATCHES "^COMPARE")
        set(instead "EXPECT_EQ or ASSERT_EQ")
      elseif(CMAKE_MATCH_2 STREQUAL "SKIP")
        set(instead "GTEST_SKIP")
      elseif(CMAKE_MATCH_2 STREQUAL "FAIL")
        set(instead "ADD_FAILURE or FAIL")
      else()
        set(instead "a check of the actual behaviour")
      endif()
      string(APPEND offences "${source}:${number}: ${name} reports to a QTest run and passes silently inside "
                             "GoogleTest: use ${instead} (tests/support/TestSupport.h)\n")
    endif()
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "${offences}")
endif()
file(TOUCH "${STAMP}")
