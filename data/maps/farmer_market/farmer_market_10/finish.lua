-- The day is won: the words its init script chose, before the results.
return {
	function() tutorial.closingWords() end,
}
