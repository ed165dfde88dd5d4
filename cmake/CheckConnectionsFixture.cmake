# Runs the connection check on a tree with known gaps: it must fail (exit 1) and report exactly the findings the tree
# lists in findings.txt, no more and no fewer, so that a check which passes or loses one finding fails this test.
# Run as: cmake -DPYTHON=<python> -DTREE=<tree> -P CheckConnectionsFixture.cmake from the repository.
cmake_minimum_required(VERSION 3.25)
execute_process(
    COMMAND ${PYTHON} scripts/check-connections.py ${TREE} --allow ${TREE}/check-connections.allow
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
file(READ ${TREE}/findings.txt expected)
if(NOT result EQUAL 1)
    message(FATAL_ERROR "the check exited with ${result} on ${TREE}, not 1:\n${output}${errors}")
endif()
if(NOT output STREQUAL expected)
    message(FATAL_ERROR "the check's findings on ${TREE} differ from ${TREE}/findings.txt:\n${output}")
endif()
message(STATUS "the check fails on ${TREE} with each of its findings")
