-- load_preset.lua: opens a session made by new_session.lua, chooses one of the
-- plug-in's presets through Ardour's own preset API, prints the values Ardour
-- then shows for the plug-in's parameters, and exports the session.
--
-- usage: ardour7-lua load_preset.lua <session_dir> <export_dir> <export name> <label|uri:URI>
--
-- Saves the session afterwards. Lines for run-ardour-test:
--   PRESETS <n>                     presets Ardour lists for the plug-in
--   LOADED <label>                  load_preset returned
--   VALUE <name>=<value>            a parameter as Ardour shows it, once it settled
--   EXPORTED <path>                 the export finished
local sessionDir, exportDir, exportName, wanted = arg[1], arg[2], arg[3], arg[4]
assert(sessionDir and exportDir and exportName and wanted,
	"usage: load_preset.lua <session_dir> <export_dir> <export name> <label|uri:URI>")
local exportPreset = "c0bac13e-fd9e-45eb-b976-bccc4c63b163" -- wav32f-test.preset
local sessionName = sessionDir:match("([^/]+)/*$")
assert(load_session(sessionDir, sessionName), "load_session failed")
assert(Session:unknown_processors():size() == 0, "the session has a plug-in Ardour cannot load")

local track
for route in Session:get_tracks():iter() do track = track or route end
local insert = track:nth_plugin(0):to_insert()
local plugin = insert:plugin(0)

local listed = 0
for _ in plugin:get_info():get_presets(false):iter() do listed = listed + 1 end
print("PRESETS " .. listed)

-- The parameters as Ardour shows them: its own copy of each value.
local function values()
	local shown = {}
	for k = 0, plugin:parameter_count() - 1 do
		local id, found = plugin:nth_parameter(k, true)
		if found[2] and plugin:parameter_is_control(id) and plugin:parameter_is_input(id) then
			shown[#shown + 1] = { plugin:parameter_label(id), ARDOUR.LuaAPI.get_plugin_insert_param(insert, k, true) }
		end
	end
	return shown
end
local preset
local uri = wanted:match("^uri:(.*)$")
if uri then
	preset = plugin:preset_by_uri(uri)
else
	preset = plugin:preset_by_label(wanted)
end
assert(preset and preset.valid, "Ardour has no preset " .. wanted)
local before = values()
print("choosing " .. preset.label .. " (" .. preset.uri .. ")")
io.stdout:flush()
assert(plugin:load_preset(preset), "load_preset failed")
print("LOADED " .. preset.label)
io.stdout:flush()

-- The VST 3 tells Ardour about the preset's values on the next turn of its
-- message loop, after load_preset returned: wait until Ardour shows a change (at
-- most five seconds; a preset may also change nothing), then a little more for
-- the rest of the same update. (Ardour shows none of the LV2's parameters.)
local function same(a, b)
	for k = 1, #a do
		if a[k][2] ~= b[k][2] then return false end
	end
	return true
end
local isVst3 = plugin:get_info().type == ARDOUR.PluginType.VST3
for _ = 1, isVst3 and 50 or 0 do
	if not same(values(), before) then break end
	ARDOUR.LuaAPI.usleep(100000)
end
ARDOUR.LuaAPI.usleep(100000)
for _, v in ipairs(values()) do
	print(string.format("VALUE %s=%.9g", v[1], v[2]))
end
io.stdout:flush()

local export = Session:simple_export()
assert(export:set_preset(exportPreset), "the export preset is missing")
export:set_folder(exportDir)
export:set_name(exportName)
assert(export:check_outputs(), "the session has no outputs to export")
local exported = export:run_export()
print((exported and "EXPORTED " or "EXPORT FAILED ") .. exportDir .. "/" .. exportName .. ".wav")
-- The plug-in's state, as Ardour keeps it, for run-ardour-test to read.
Session:save_state("", false, false, false, false, false)
AudioEngine:stop(false)
io.stdout:flush()
os.exit(exported and 0 or 1, false)
