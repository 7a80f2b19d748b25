# Run after the browser build's link (cmake -DPAGE_DIR=... -DBROTLI=... -DGZIP=... -P): gives
# the page's references to its script and its code the versions of this build's files, so that
# a browser may keep them for long and still never mixes two builds, tells the page its code's
# size for the loading bar, and writes the brotli and gzip copies the server hands out.
set(page ${PAGE_DIR}/zarubatosu.html)
set(script ${PAGE_DIR}/zarubatosu.js)
set(code ${PAGE_DIR}/zarubatosu.wasm)

file(SHA256 ${code} code_hash)
file(SIZE ${code} code_bytes)
file(SHA256 ${script} script_hash)
string(SUBSTRING ${code_hash} 0 16 code_version)
string(SUBSTRING ${script_hash} 0 16 script_version)

file(READ ${page} text)
foreach(pair "src=\"zarubatosu.js\"|src=\"zarubatosu.js?v=${script_version}\""
             "@WASM_VERSION@|${code_version}" "@WASM_BYTES@|${code_bytes}")
  string(REPLACE "|" ";" pair ${pair})
  list(GET pair 0 marker)
  list(GET pair 1 value)
  string(FIND "${text}" "${marker}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${page} holds no ${marker}: web/shell.html and web/finish_page.cmake "
                        "must name the same places")
  endif()
  string(REPLACE "${marker}" "${value}" text "${text}")
endforeach()
file(WRITE ${page} "${text}")

foreach(file ${page} ${script} ${code})
  execute_process(COMMAND ${BROTLI} --quality=11 --force --keep ${file} RESULT_VARIABLE brotli_status)
  execute_process(COMMAND ${GZIP} -9 --no-name --force --keep ${file} RESULT_VARIABLE gzip_status)
  if(NOT brotli_status EQUAL 0 OR NOT gzip_status EQUAL 0)
    message(FATAL_ERROR "cannot write the compressed copies of ${file}")
  endif()
  # Both tools give a copy the time of its file, brotli to the second only: the server takes a
  # copy older than its file for one of an earlier build.
  file(TOUCH_NOCREATE ${file}.br ${file}.gz)
endforeach()
