# The tests that take more than a minute (timed in a whole run of the suite on the shared machine)
# carry the label "long" beside their program's labels, so that `ctest -LE long` is a quick loop.
# Each entry matches the start of a test's name; a parameterised test's name goes on with its
# parameter, and every parameter of it is long.
set(VORRIN_LONG_TESTS
  "BmpPictures.EveryDepthAndWidthDecodesLikeImageMagick"
  "Cases/KavoBadScene.IsRefusedWithItsReason/"
  "CKavoSideBetTest.ASeatTheSettlementMeetsWithoutCardsGetsItsWholeStakeBack"
  "CKavoSideBetTest.LeavingOnTheTurnLosesTheHandAndBooksTheDecidedSideBet"
  "CKavoStateTest.ACrashedSplitSeatIsSavedInTheDatabaseAndEachHandBookedOnceAfterTheRestore"
  "ClientRequest.TheGameComesFromTheSiteWhileTheClientFollowsAndTheInstallerEnds"
  "FullScreen.AStartThatFailsHalfWayGivesTheDesktopBack"
  "Hands/XMemberFormRoad.TypedNamesStayInTheirFieldsAndAreSavedAsTyped/"
  "KavoGenerator.LaysOutTheSameBytesAsTheBuild"
  "KavoGenerator.PaintsTheSameBytesAsTheBuild"
  "OperatorAuthority.AFileThatIsNotCertificatesAloneStopsTheBuild"
  "ServerTableRestore.ACrashedPlayersGameIsSavedAndRestoredOnANewTable"
  "SessionData.RowsTravelAsLzssCodedUuTextThatPythonReadsBack"
  "Tables/KavoMoney.TheBalanceFollowsTheLedgerAndTheBookings/"
  "Tables/Layout.CardsAndHandValuesLieOnClearFeltOffThePrinting/"
  "Tables/XRoad.TheShippedCasinoPlaysARoundOnItsRealWindowAsItsHeadlessTwinDoes/")

# The names of a program's tests are known only once it is built and listed (gtest_discover_tests
# keeps them in <program>_TESTS for CTest): a file CTest reads after every program's list labels
# them there.
function(vorrin_label_long_tests)
  get_property(_programs GLOBAL PROPERTY VORRIN_LISTED_PROGRAMS)
  set(_text "# Written by tests/longtests.cmake.\nset(_vorrin_long")
  foreach(_entry ${VORRIN_LONG_TESTS})
    string(REGEX REPLACE "([][.*+?^$()|\\\\])" "\\\\\\1" _pattern "${_entry}")
    string(APPEND _text " [==[^${_pattern}]==]")
  endforeach()
  string(APPEND _text ")\n")
  foreach(_program ${_programs})
    get_property(_labels GLOBAL PROPERTY VORRIN_LABELS_${_program})
    list(APPEND _labels long)
    list(REMOVE_DUPLICATES _labels)
    string(APPEND _text "foreach(_test IN LISTS ${_program}_TESTS)\n"
      "  foreach(_pattern IN LISTS _vorrin_long)\n"
      "    if(_test MATCHES \"\${_pattern}\")\n"
      "      set_tests_properties(\"\${_test}\" PROPERTIES LABELS \"${_labels}\")\n"
      "      break()\n"
      "    endif()\n"
      "  endforeach()\n"
      "endforeach()\n")
  endforeach()
  set(_file ${CMAKE_CURRENT_BINARY_DIR}/longtests_labels.cmake)
  file(WRITE ${_file} "${_text}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_file})
endfunction()
