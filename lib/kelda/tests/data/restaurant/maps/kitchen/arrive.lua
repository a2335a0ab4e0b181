-- The door's spawn marker: counts the guests who came in.
return {
	function() arrived = (arrived or 0) + 1 end,
}
