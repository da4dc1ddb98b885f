message(STATUS "plugin targets come next")
