// Shader chunks written the way WebGL libraries write them: GLSL in
// template literals, indented with tabs. The tabs inside the literals are
// part of the shader text; the ones that indent this file are not.
var ShaderChunk = {
	fog_vertex: /* glsl */`
#ifdef USE_FOG
	vFogDepth = - mvPosition.z;
#endif
`,
	lights_pars: /* glsl */`
uniform vec3 ambientLightColor;
vec3 getAmbientLightIrradiance( const in vec3 ambientLightColor ) {
	vec3 irradiance = ambientLightColor;
	return irradiance;
}
#if NUM_DIR_LIGHTS > 0
	struct DirectionalLight {
		vec3 direction;
		vec3 color;
	};
	uniform DirectionalLight directionalLights[ NUM_DIR_LIGHTS ];
#endif
`,
	dithering: `
	#ifdef DITHERING
		gl_FragColor.rgb = dithering( gl_FragColor.rgb );
	#endif
`
};

// Older code builds the same text from quoted strings joined by hand.
var legacyChunks = [
	'#ifdef USE_MAP',
	'	vec4 texelColor = texture2D( map, vUv );',
	"	diffuseColor *= texelColor;",
	'#endif'
].join( '\n' );

// A tab may also stand in a regular expression literal.
var tabbedLine = /^	+[a-z]/;
function countTabbedLines( text ) {
	var count = 0;
	text.split( '\n' ).forEach( function ( line ) {
		if ( tabbedLine.test( line ) ) count ++;
	} );
	return count;
}

var shaderSummary = {
	chunks: ShaderChunk,
	legacy: legacyChunks,
	tabbed: countTabbedLines( ShaderChunk.lights_pars + '\n' + legacyChunks ),
	pattern: tabbedLine.source
};
