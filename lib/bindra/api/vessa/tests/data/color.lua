-- vessa.Color: each case is {expression, what tostring of its value gives}; "error: " marks an expected error.
local function rgba(c) return c.r .. "," .. c.g .. "," .. c.b .. "," .. c.a end
_G.rgba = rgba

return {
  -- construction
  {"rgba(vessa.Color('ff8000'))", "255,128,0,255"},
  {"rgba(vessa.Color('0x80FF8000'))", "128,255,128,0"},
  {"rgba(vessa.Color(300, -1, 0))", "44,255,0,255"},
  {"rgba(vessa.Color(0, 0, 0, 300))", "0,0,0,255"},
  {"rgba(vessa.Color(1, 2, 3, -1))", "1,2,3,0"},
  {"rgba(vessa.Color('7', 8, 9))", "7,8,9,255"},
  {"rgba(vessa.Color(vessa.Color.Red))", "255,0,0,255"},
  {"rgba(vessa.Color(vessa.Color.Red, 300))", "255,0,0,44"},
  {"rgba(vessa.Color(80808080))", "128,128,128,128"},
  {"vessa.Color()", "error: Cannot call Color__alloc"},
  {"vessa.Color('nope')", "error: Color format must be either 0xRRGGBBAA or 0xRRGGBB (with or without 0x prefix)"},
  {"vessa.Color(true)", "error: Error calling Color__alloc"},
  {"vessa.Color('ff0000', 5)", "error: Error calling Color__alloc"},
  {"vessa.Color(mvec2(1, 2), 5)", "error: Error calling Color__alloc"},
  -- a copy, not the same value
  {"do local a = vessa.Color.Red local b = vessa.Color(a) b.g = 9 return rgba(a) end", "255,0,0,255"},
  -- channels
  {"do local c = vessa.Color.Black * 1 c.r = 300 return c.r end", "255"},
  {"do local c = vessa.Color('ffffff') c.g = -5 return c.g end", "0"},
  {"do local c = vessa.Color('ffffff') c.b = '12.9' return c.b end", "12"},
  {"do local c = vessa.Color('ffffff') c.r = 'red' end", "error: Cannot find property: vessa.Color.r"},
  {"do local c = vessa.Color('ffffff') c.z = 1 end", "error: Cannot find property: vessa.Color.z"},
  {"vessa.Color('ffffff').z", "error: Cannot find property: vessa.Color.z"},
  {"do local c = vessa.Color('ffffff') c.hex = 1 return type(c.hex) end", "function"},
  -- arithmetic
  {"(vessa.Color.White * vessa.Color('7F7F7FFF')):hex()", "7F7F7FFF"},
  {"(vessa.Color('10203040') * 2):hex()", "20406080"},
  {"(vessa.Color('90203040') * '2'):hex()", "FF406080"},
  {"(vessa.Color('10203040') / vessa.Color.White):hex()", "10203040"},
  {"(vessa.Color('10203040') / 0):hex()", "00000000"},
  {"(vessa.Color('10203040') / 2):hex()", "08101820"},
  {"(vessa.Color('10203040') / vessa.Color('00FFFFFF')):hex()", "00203040"},
  {"vessa.Color.Red + vessa.Color.Blue == vessa.Color.Magenta", "true"},
  {"(vessa.Color.Grey - vessa.Color.White):hex()", "00000000"},
  {"vessa.Color.Red + mvec2(1, 1)", "error: Error calling __add"},
  {"vessa.Color.Red - {}", "error: Error calling __sub"},
  {"vessa.Color.Red * true", "error: Error calling __mul"},
  {"vessa.Color.Red / mvec2(1, 1)", "error: Error calling __div"},
  {"2 * vessa.Color.Red", "error: WrapMethod self-object is NULL!"},
  -- lerp
  {"vessa.Color.Black:lerp(vessa.Color.White, 0.5):hex()", "7F7F7FFF"},
  {"vessa.Color.Black:lerp(vessa.Color.White, -1):hex()", "000000FF"},
  {"vessa.Color.Black:lerp(vessa.Color.White, 2):hex()", "FFFFFFFF"},
  {"vessa.Color.Black:lerp(mvec2(1, 1), 0.5)", "error: Error calling lerp"},
  -- text, comparison, float channels
  {"tostring(vessa.Color.Red)", "<vessa.Color 'FF0000FF'>"},
  {"vessa.Color.Red:hex(true)", "FF0000"},
  {"vessa.Color.Red:hex(false)", "FF0000FF"},
  {"vessa.Color('ab12cd') == vessa.Color('AB12CDFF')", "true"},
  {"vessa.Color('ab12cd') == vessa.Color('AB12CD00')", "false"},
  {"type(vessa.Color.White.r_f)", "function"},
  {"vessa.Color.White:r_f()", "1"},
  {"vessa.Color.Clear:a_f()", "0"},
  -- set
  {"do local c = vessa.Color.Black * 1 c:set('0x11223344') return rgba(c) end", "17,34,51,68"},
  {"do local c = vessa.Color.Black * 1 c:set(vessa.Color.Red, 300) return rgba(c) end", "255,0,0,44"},
  {"do local c = vessa.Color.Black * 1 c:set(256, -1, 300) return rgba(c) end", "0,255,44,255"},
  {"do local c = vessa.Color.Black * 1 c:set(1, 2, 3, 260) return rgba(c) end", "1,2,3,4"},
  {"do local c = vessa.Color.Black * 1 c:set({}) end", "error: Error calling set"},
  {"do local c = vessa.Color.Black * 1 c:set('ff', 3) end", "error: Error calling set"},
  {"do local c = vessa.Color.Black * 1 pcall(c.set, c, 'xyz') return rgba(c) end", "0,0,0,255"},
  {"do local c = vessa.Color.Black * 1 c:set('xyz') end", "error: Color format must be either"},
  -- named colours are shared values
  {"do vessa.Color.Teal.r = 1 return vessa.Color.Teal:hex() end", "01FF7FFF"},
}
