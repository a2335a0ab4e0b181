-- The door's exit marker: counts the guests who went out.
return {
	function() left = (left or 0) + 1 end,
}
