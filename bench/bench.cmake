# SPDX-License-Identifier: GPL-3.0-or-later
# Programs the benchmark script measures side by side with the game.
add_executable(minimal_window ${CMAKE_SOURCE_DIR}/bench/minimal_window.cpp)
target_link_libraries(minimal_window PRIVATE Qt6::Widgets)

# The timing run lays out its fields with the tests' field helpers.
if(TARGET bench_timing)
    target_sources(bench_timing PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/field_fixture.cpp)
endif()
