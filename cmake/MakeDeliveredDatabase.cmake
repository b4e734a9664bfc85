# Runs "olvestra-cli create" unless the database file exists already.
if(NOT EXISTS "${DB}")
    execute_process(COMMAND "${CLI}" create --db "${DB}" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "could not create ${DB}")
    endif()
endif()
