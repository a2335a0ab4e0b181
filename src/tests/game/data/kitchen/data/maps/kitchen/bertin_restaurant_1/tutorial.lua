return {
	function() tutorial_step = 1 end,
	function() tutorial_step = 2 end,
}
