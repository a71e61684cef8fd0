-- new_session.lua: a new Ardour session with one stereo track that plays a test
-- signal through the plug-in, for the preset tests (run-ardour-test).
--
-- usage: ardour7-lua new_session.lua <session_dir> <input.wav> <plugin name> <VST3|LV2>
--
-- Writes <input.wav> (four seconds of drum-like noise bursts over a bass line,
-- 48 kHz stereo float, the same every run), creates the session at its rate,
-- adds the track and the plug-in (found by name among the plug-ins Ardour
-- scanned), saves and closes it, then puts one region playing the file on the
-- track by editing the saved session file: Ardour 7.3's Lua API has no import.

local sessionDir, inputWav, pluginName, pluginTypeName = arg[1], arg[2], arg[3], arg[4]
assert(sessionDir and inputWav and pluginName and pluginTypeName,
	"usage: new_session.lua <session_dir> <input.wav> <plugin name> <VST3|LV2>")
local sessionName = sessionDir:match("([^/]+)/*$")
local pluginType = assert(ARDOUR.PluginType[pluginTypeName], "unknown plug-in type " .. pluginTypeName)

local rate, channels, seconds = 48000, 2, 4
local frames = rate * seconds

-- The test signal: a bass line (55 / 73.4 Hz) under noise bursts on every beat at
-- 120 bpm, from a fixed linear congruential generator.
local function writeInput(path)
	local seed = 12345
	local function noise()
		seed = (seed * 1103515245 + 12345) % 2147483648
		return seed / 1073741824 - 1
	end
	local samples = {}
	local beat = rate // 2
	for i = 0, frames - 1 do
		local t = i / rate
		local note = (i // (2 * beat)) % 2 == 0 and 55.0 or 73.42
		local bass = 0.3 * math.sin(2 * math.pi * note * t)
		local sinceBeat = (i % beat) / rate
		local burst = math.exp(-sinceBeat * 25)
		local left = bass + 0.4 * burst * noise()
		local right = bass + 0.4 * burst * noise()
		samples[#samples + 1] = string.pack("<ff", left, right)
	end
	local data = table.concat(samples)
	local header = "RIFF" .. string.pack("<I4", 36 + #data) .. "WAVE"
		.. "fmt " .. string.pack("<I4I2I2I4I4I2I2", 16, 3, channels, rate, rate * channels * 4, channels * 4, 32)
		.. "data" .. string.pack("<I4", #data)
	local file = assert(io.open(path, "wb"))
	file:write(header, data)
	file:close()
end

writeInput(inputWav)
assert(create_session(sessionDir, sessionName, rate), "create_session failed")

local track = Session:new_audio_track(channels, 2, nil, 1, "Track", ARDOUR.PresentationInfo.max_order,
	ARDOUR.TrackMode.Normal, true):front()
assert(track and not track:isnil(), "new_audio_track failed")
local processor = ARDOUR.LuaAPI.new_plugin(Session, pluginName, pluginType, "")
assert(not processor:isnil(), "Ardour has no " .. pluginTypeName .. " plug-in named '" .. pluginName .. "'")
assert(track:add_processor_by_index(processor, 0, nil, true) == 0, "add_processor_by_index failed")
print(string.format("plug-in: %s, %d parameters", processor:display_name(),
	processor:to_insert():plugin(0):parameter_count()))

local playlistId = track:playlist():to_stateful():id():to_s()
local ticksPerSample = Temporal.superclock_ticks_per_second() // rate
Session:save_state("", false, false, false, false, false)
close_session()

-- The region, its sources and the session range, written into the saved XML.
local sessionFile = sessionDir .. "/" .. sessionName .. ".ardour"
local handle = assert(io.open(sessionFile, "rb"))
local xml = handle:read("a")
handle:close()
local idCounter = tonumber(xml:match('id%-counter="(%d+)"'))
local function newId()
	idCounter = idCounter + 1
	return tostring(idCounter)
end
local length = "a" .. tostring(frames * ticksPerSample)
local sourceIds, sources = {}, {}
for c = 0, channels - 1 do
	sourceIds[c] = newId()
	sources[#sources + 1] = string.format('    <Source name="%s" type="audio" flags="" id="%s" natural-position="a0" '
		.. 'captured-for="" channel="%d" origin="" gain="1"/>\n', inputWav, sourceIds[c], c)
end
local function region(id, name, whole)
	local text = string.format('<Region name="%s" muted="0" opaque="1" locked="0" video-locked="0" automatic="%d" '
		.. 'whole-file="%d" import="1" external="1" sync-marked="0" left-of-split="0" right-of-split="0" hidden="0" '
		.. 'position-locked="0" valid-transients="0" start="a0" length="%s@a0" sync-position="a0" ancestral-start="a0" '
		.. 'ancestral-length="a0@a0" stretch="1" shift="1" layering-index="0" tags="" contents="0" envelope-active="0" '
		.. 'default-fade-in="0" default-fade-out="0" fade-in-active="0" fade-out-active="0" scale-amplitude="1" '
		.. 'id="%s" type="audio" first-edit="nothing"', name, whole and 1 or 0, whole and 1 or 0, length, id)
	for c = 0, channels - 1 do
		text = text .. string.format(' source-%d="%s" master-source-%d="%s"', c, sourceIds[c], c, sourceIds[c])
	end
	return text .. string.format(' channels="%d"', channels)
end
local count
xml, count = xml:gsub("<Sources/>", function() return "<Sources>\n" .. table.concat(sources) .. "  </Sources>" end, 1)
assert(count == 1, "the session has no empty <Sources/>")
xml, count = xml:gsub("<Regions/>", function() return "<Regions>\n    " .. region(newId(), "input", true) .. "/>\n  </Regions>" end, 1)
assert(count == 1, "the session has no empty <Regions/>")
xml, count = xml:gsub('(<Playlist id="' .. playlistId .. '"[^>]-)/>', function(playlist)
	return playlist .. ">\n      " .. region(newId(), "input.1", false)
		.. '>\n        <Envelope default="yes"/>\n      </Region>\n    </Playlist>'
end, 1)
assert(count == 1, "the track's playlist is missing or not empty")
local range = string.format('<Location id="%s" name="session" start="a0" end="%s" flags="IsSessionRange" locked="0" '
	.. 'timestamp="0" cue="0"/>', newId(), length)
xml, count = xml:gsub("<Locations/>", function() return "<Locations>\n    " .. range .. "\n  </Locations>" end, 1)
if count == 0 then
	xml, count = xml:gsub("<Locations>", function() return "<Locations>\n    " .. range end, 1)
end
assert(count == 1, "the session has no <Locations>")
xml = xml:gsub('id%-counter="%d+"', 'id-counter="' .. idCounter .. '"', 1)
handle = assert(io.open(sessionFile, "wb"))
handle:write(xml)
handle:close()
print("session ready: " .. sessionFile)

-- Everything is saved; Ardour 7.3's own teardown of a Lua session is unreliable.
io.stdout:flush()
os.exit(0, false)
