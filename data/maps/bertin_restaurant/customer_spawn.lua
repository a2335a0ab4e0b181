-- A guest comes in by the street door: a short look around on the doorstep before joining the line.
return
{
	function()
		tarvos.actions.startWaiting(0.25)
	end,
}
