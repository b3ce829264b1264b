# cmake -DIN=FILE -DOUT=FILE -P text-for-windows.cmake: OUT is the text of IN
# with Windows line ends.
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
